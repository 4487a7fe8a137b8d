#pragma once

#include "xrlog/log.h"

#include <atomic>
#include <cstdint>

namespace KYXBodyTracking {

// Channels of the body tracker, registered during static initialisation.
extern xrlog::LogChannel dllChannel;
extern xrlog::LogChannel contextModalityChannel;
extern xrlog::LogChannel bodyIkChannel;
extern xrlog::LogChannel kinetraUtilsChannel;
extern xrlog::LogChannel calibrationChannel;
extern xrlog::LogChannel armScaleChannel;
extern xrlog::LogChannel modalityChannel;
extern xrlog::LogChannel contextIkChannel;

// At most one message per five seconds from one site, across the process: the
// site keeps the earliest time of its next message.
class LogLimiter {
 public:
  bool allow();

 private:
  std::atomic<int64_t> next_{INT64_MIN};
};

// True on the first call and then on every Nth, across the process.
class EveryNth {
 public:
  explicit constexpr EveryNth(uint64_t n) : n_(n) {}
  bool allow() { return count_.fetch_add(1) % n_ == 0; }

 private:
  uint64_t n_;
  std::atomic<uint64_t> count_{0};
};

}  // namespace KYXBodyTracking
