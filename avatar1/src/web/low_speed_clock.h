#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/clock.h"

namespace kyxavatar {

// The low-speed rule of one attempt over all of its legs: the attempt is too slow once it
// received fewer than bytesPerSecond x seconds body bytes in any window of that many
// seconds. Only the time its legs spend in libcurl, unpaused, counts.
class LowSpeedClock {
 public:
  using Duration = platform::Clock::Duration;

  // Off when either figure is 0. Runs from now.
  LowSpeedClock(long bytesPerSecond, long seconds, Duration now);

  long bytesPerSecond() const { return bytesPerSecond_; }
  long seconds() const { return seconds_; }

  void stop(Duration now);
  void run(Duration now);
  // Takes the bytes received so far; true once the attempt is too slow.
  bool tooSlow(Duration now, std::size_t received);

 private:
  struct Sample {
    Duration ran;
    std::size_t received;
  };
  Duration ranBy(Duration now) const { return ran_ + (since_ ? now - *since_ : Duration{}); }

  long bytesPerSecond_, seconds_;
  Duration window_;
  std::size_t floor_;  // bytes a window must bring
  Duration ran_{};
  std::optional<Duration> since_;  // running since then
  std::deque<Sample> samples_;     // oldest first, a few per window
};

}  // namespace kyxavatar
