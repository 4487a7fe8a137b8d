#pragma once

#include <chrono>

namespace platform {

// Monotonic time and sleeps. Code that measures or waits takes a Clock so that
// tests can drive time by hand.
class Clock {
 public:
  using Duration = std::chrono::nanoseconds;

  virtual ~Clock() = default;
  // Time since an arbitrary fixed point; never goes back.
  virtual Duration now() const = 0;
  virtual void sleepFor(Duration duration) = 0;
};

// The process's real monotonic clock.
Clock& monotonicClock();

}  // namespace platform
