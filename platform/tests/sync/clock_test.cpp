#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(MonotonicClock, NeverGoesBackAndSleepsAtLeastAsLongAsAsked) {
  auto& clock = platform::monotonicClock();
  auto before = clock.now();
  clock.sleepFor(2ms);
  auto after = clock.now();
  EXPECT_GE(after - before, 2ms);
  EXPECT_GE(clock.now(), after);
}

}  // namespace
