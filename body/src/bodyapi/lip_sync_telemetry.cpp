/*
 * Keeps six call counters and turns them into telemetry events, from a periodic thread and when a
 * context is released. Two locks divide the work: mutex_ guards the handler and the user count,
 * counterLock_ the counters. report takes only counterLock_, which lets release call it while
 * holding mutex_.
 */
#include "bodyapi/lip_sync_telemetry.h"

#include "bodyapi/fixed_events.h"
#include "platform/no_destructor.h"

namespace KYXBody {

namespace {

// Indexed by LipSyncCall, so the order must match that enum.
const char* const kCallNames[6] = {"kyxBody_FeedAudio",  "kyxBody_FeedAudio_Success",  "kyxBody_GetVisemes",
                                   "kyxBody_GetVisemes_Success", "kyxBody_GetVisemeNames", "kyxBody_GetVisemeNames_Success"};

}  // namespace

// Never destroyed, and its reporting thread ends with the process: at exit a host thread
// may still count a call, and the thread may be reporting.
LipSyncTelemetryAggregator& LipSyncTelemetryAggregator::instance() {
  static platform::NoDestructor<LipSyncTelemetryAggregator> aggregator;
  return *aggregator;
}

void LipSyncTelemetryAggregator::countCall(int index) {
  // Shared although it writes: the counters are atomic, so callers may add side by side, and the
  // exclusive lock in report keeps them out while it takes its snapshot.
  std::shared_lock lock(counterLock_);
  counters_[static_cast<size_t>(index)].fetch_add(1);
}

void LipSyncTelemetryAggregator::acquire() {
  std::lock_guard lock(mutex_);
  if (!handler_) {
    handler_ = std::make_unique<thread_utils::PeriodicEventHandler>(60.0, [this] { report(); },
                                                                    "LipSyncPeriodicTelemetryAggregator");
    handler_->start();
  }
  ++users_;
}

void LipSyncTelemetryAggregator::release() {
  std::lock_guard lock(mutex_);
  // A release without a matching acquire does nothing, so the count can't go below zero.
  if (users_ <= 0) return;
  --users_;
  if (handler_ && handler_->running()) handler_->stop();
  handler_.reset();
  report();
}

bool LipSyncTelemetryAggregator::threadRunning() {
  std::lock_guard lock(mutex_);
  return handler_ && handler_->running();
}

void LipSyncTelemetryAggregator::report() {
  std::array<int64_t, 6> counts;
  {
    std::unique_lock lock(counterLock_);
    // Reading and zeroing in one step puts each call in exactly one report.
    for (size_t i = 0; i < counts.size(); ++i) counts[i] = counters_[i].exchange(0);
  }
  // Sent after the lock is dropped, so counting threads don't wait on telemetry. Counters at zero
  // are sent as well.
  for (size_t i = 0; i < counts.size(); ++i) emitApiCallCount(kCallNames[i], static_cast<uint64_t>(counts[i]));
}

}  // namespace KYXBody
