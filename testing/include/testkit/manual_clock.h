#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/clock.h"

namespace testkit {

// A clock that moves only when told. Sleeps either move it themselves (for code
// that sleeps on the test's own thread) or block until the test has advanced it
// past their end (for code that sleeps on a thread of its own).
class ManualClock final : public platform::Clock {
 public:
  enum class Sleep { Advances, Blocks };

  explicit ManualClock(Sleep sleep = Sleep::Advances, Duration start = Duration::zero());

  Duration now() const override;
  void sleepFor(Duration duration) override;

  void advance(Duration duration);

  // Returns once at least count threads are blocked in sleepFor.
  void waitForSleepers(std::size_t count);

 private:
  const Sleep sleep_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Duration now_;
  std::size_t sleepers_ = 0;
};

}  // namespace testkit
