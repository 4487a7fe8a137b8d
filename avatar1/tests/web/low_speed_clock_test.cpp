#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "web/low_speed_clock.h"

namespace avatar1_test {
namespace {

using kyxavatar::LowSpeedClock;
using std::chrono::milliseconds;

// The rule of 60 bytes a second in any 30 s, asked every 100 ms of a 200 s attempt whose
// body bytes come as `received` says (the bytes by then, at a time in milliseconds); the
// time it first called the attempt too slow, or none.
std::optional<milliseconds> firstTooSlow(const std::function<std::size_t(long)>& received,
                                         const std::function<bool(long)>& running = [](long) { return true; }) {
  LowSpeedClock clock(60, 30, milliseconds(0));
  bool ran = true;
  for (long ms = 0; ms <= 200000; ms += 100) {
    const bool runs = running(ms);
    if (runs != ran) runs ? clock.run(milliseconds(ms)) : clock.stop(milliseconds(ms));
    ran = runs;
    if (clock.tooSlow(milliseconds(ms), received(ms))) return milliseconds(ms);
  }
  return std::nullopt;
}

TEST(LowSpeedClock, AnAttemptFailsOnceAnyWindowOfItsRunningTimeBringsTooFewBytes) {
  // Steady at the floor: never.
  EXPECT_EQ(firstTooSlow([](long ms) { return static_cast<std::size_t>(ms * 60 / 1000); }), std::nullopt);
  // Nothing at all: after one window, within the rule's sampling.
  const auto silent = firstTooSlow([](long) { return std::size_t{0}; });
  ASSERT_TRUE(silent);
  EXPECT_GE(*silent, milliseconds(30000));
  EXPECT_LE(*silent, milliseconds(30000 + 30000 / 8 + 100));
  // 400 bytes every 25 s: fast bursts, too few in a window.
  EXPECT_TRUE(firstTooSlow([](long ms) { return static_cast<std::size_t>(ms / 25000 + 1) * 400; }));
  // A burst at the start, then nothing: the window slides past the burst.
  const auto stalled = firstTooSlow([](long) { return std::size_t{100000}; });
  ASSERT_TRUE(stalled);
  EXPECT_GT(*stalled, milliseconds(30000));
  EXPECT_LE(*stalled, milliseconds(30000 + 30000 / 8 + 100));
}

TEST(LowSpeedClock, OnlyRunningTimeCountsAndAZeroFloorNeverFails) {
  // Running 20 s of each 120 s with nothing received: 30 s of running time by 130 s.
  const auto held = firstTooSlow([](long) { return std::size_t{0}; }, [](long ms) { return ms % 120000 < 20000; });
  ASSERT_TRUE(held);
  EXPECT_GE(*held, milliseconds(130000));
  LowSpeedClock off(0, 30, milliseconds(0));
  EXPECT_FALSE(off.tooSlow(milliseconds(1000000), 0));
}

}  // namespace
}  // namespace avatar1_test
