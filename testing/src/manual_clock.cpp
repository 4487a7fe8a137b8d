/*
 * Keeps time that moves when told to. Sleepers and waitForSleepers share one mutex and condition
 * variable, so a test can wait until threads sleep and then advance the clock.
 */
#include "testkit/manual_clock.h"

namespace testkit {

ManualClock::ManualClock(Sleep sleep, Duration start) : sleep_(sleep), now_(start) {}

platform::Clock::Duration ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void ManualClock::sleepFor(Duration duration) {
  if (sleep_ == Sleep::Advances) {
    advance(duration);
    return;
  }
  std::unique_lock lock(mutex_);
  const Duration end = now_ + duration;
  ++sleepers_;
  // Wakes waitForSleepers, which watches the count just raised.
  changed_.notify_all();
  // A sleep of 5 begun at 10 outlasts an advance of 3 and ends after 2 more.
  changed_.wait(lock, [&] { return now_ >= end; });
  --sleepers_;
}

void ManualClock::advance(Duration duration) {
  {
    std::lock_guard lock(mutex_);
    now_ += duration;
  }
  changed_.notify_all();
}

void ManualClock::waitForSleepers(std::size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return sleepers_ >= count; });
}

}  // namespace testkit
