/*
 * Runs network passes either on a thread of its own, at a given frequency, or through update when
 * that frequency is 0. One mutex guards the settings, statistics, pass count and stop flag, so
 * passes from both routes never overlap. The destructor stops and joins the thread before the
 * members go.
 */
#include "sdk/http_request/manager.h"

#include <algorithm>
#include <chrono>

#include "logger/logger.h"

namespace avatar::http_request {

namespace {

// Limits (-5, 1000) with concurrency 0 become send 0, receive 1000 and concurrency 1. The result
// lists concurrency first, unlike the parameters.
ManagerSettings clamped(std::int64_t sendLimit, std::int64_t receiveLimit, std::uint64_t concurrency) {
  return {std::clamp<std::uint64_t>(concurrency, 1, Manager::kMaxConcurrency),
          std::max<std::int64_t>(sendLimit, 0), std::max<std::int64_t>(receiveLimit, 0)};
}

constexpr std::chrono::microseconds kShortestPause{500};

}  // namespace

Manager::Manager(std::string certificateBundle, ManagerSettings settings,
                 std::uint32_t maxUpdateFrequency)
    : certificateBundle_(std::move(certificateBundle)),
      settings_(clamped(settings.sendLimit, settings.receiveLimit, settings.concurrency)) {
  logger::start();
  if (maxUpdateFrequency == 0) {
    KYX_LOG(logger::Level::Warn,
            "http_request::Manager: will not run network thread cause maxNetworkUpdateFrequency is zero");
    return;
  }
  // A frequency of 60 gives a period of 16,666,666 ns.
  const auto period = std::chrono::nanoseconds(std::chrono::seconds(1)) / maxUpdateFrequency;
  thread_ = std::thread([this, period] { networkLoop(period); });
}

Manager::~Manager() {
  {
    std::lock_guard guard(mutex_);
    // Set under the mutex, so the loop can't check the flag, miss the notification and then sleep
    // a whole period.
    stopping_ = true;
  }
  stopRequested_.notify_all();
  if (thread_.joinable()) thread_.join();
  // Matches the start in the constructor, and comes after the join so the thread is done by then.
  logger::stop();
}

void Manager::networkLoop(std::chrono::nanoseconds period) {
  std::unique_lock guard(mutex_);
  while (!stopping_) {
    pass();
    // At 2000 passes a second the period is exactly 500 µs and still waits; at 5000 it is 200 µs
    // and the loop runs on without a pause.
    if (period >= kShortestPause) {
      // Releases the mutex while waiting, and returns early once stopping_ is set.
      stopRequested_.wait_for(guard, period, [this] { return stopping_; });
    } else {
      // Without a wait, this gap is the only chance for other threads to take the mutex.
      guard.unlock();
      guard.lock();
    }
  }
}

bool Manager::setNetworkSettings(std::int64_t sendLimit, std::int64_t receiveLimit,
                                 std::uint64_t concurrency) {
  std::lock_guard guard(mutex_);
  settings_ = clamped(sendLimit, receiveLimit, concurrency);
  // Too high a value is still applied in clamped form: 100 stores 64 and returns false, while 0
  // stores 1 and returns true.
  return concurrency <= kMaxConcurrency;
}

void Manager::update() {
  std::lock_guard guard(mutex_);
  pass();
}

// Nothing is queued yet: a pass is only counted.
void Manager::pass() { ++passCount_; }

std::uint64_t Manager::passCount() const {
  std::lock_guard guard(mutex_);
  return passCount_;
}

NetworkStats Manager::stats() const {
  std::lock_guard guard(mutex_);
  return stats_;
}

ManagerSettings Manager::settings() const {
  std::lock_guard guard(mutex_);
  return settings_;
}

std::unique_ptr<Manager> createManager(std::string_view, std::string certificateBundle,
                                       std::uint64_t concurrency, std::int64_t sendLimit,
                                       std::int64_t receiveLimit, std::uint32_t maxUpdateFrequency) {
  return std::make_unique<Manager>(std::move(certificateBundle),
                                   ManagerSettings{concurrency, sendLimit, receiveLimit},
                                   maxUpdateFrequency);
}

}  // namespace avatar::http_request
