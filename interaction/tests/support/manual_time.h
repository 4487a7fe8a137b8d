#pragma once

#include <chrono>

#include "core/time_provider.h"
#include "testkit/manual_clock.h"

namespace tacx::testing {

// A time provider that moves only when the test advances it.
class ManualTime {
 public:
  core::TimeProvider* provider() { return &provider_; }
  void advance(float seconds) {
    clock_.advance(std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<float>(seconds)));
  }
  void set(float seconds) { advance(seconds - provider_.getTime()); }

 private:
  testkit::ManualClock clock_;
  core::TimeProvider provider_{[this] { return std::chrono::duration<float>(clock_.now()).count(); }};
};

}  // namespace tacx::testing
