// Counts the lip-sync calls of the body API and reports the counts as telemetry once a
// minute while body contexts exist, and whenever one goes.
#pragma once

#include "thread_utils/periodic_event_handler.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace KYXBody {

enum LipSyncCall : int {
  kFeedAudioCall = 0,
  kFeedAudioSuccess = 1,
  kGetVisemesCall = 2,
  kGetVisemesSuccess = 3,
  kGetVisemeNamesCall = 4,
  kGetVisemeNamesSuccess = 5,
};

class LipSyncTelemetryAggregator {
 public:
  static LipSyncTelemetryAggregator& instance();

  void countCall(int index);
  // A body context was stored: the reporting thread runs.
  void acquire();
  // A body context left: the thread stops and the counts are reported.
  void release();
  // One event per counter with the counts so far; the counters restart at 0.
  void report();

  bool threadRunning();

 private:
  std::unique_ptr<thread_utils::PeriodicEventHandler> handler_;
  std::array<std::atomic<int64_t>, 6> counters_{};
  std::shared_mutex counterLock_;
  int32_t users_ = 0;
  std::mutex mutex_;
};

}  // namespace KYXBody
