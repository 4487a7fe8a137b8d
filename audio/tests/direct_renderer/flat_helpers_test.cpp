/*
 * Covers the small helpers behind the flat API: range attenuation, channel extraction, logging,
 * locking and the performance counter. The log sink and the performance clock are process-wide
 * settings, so the tests that replace them put the default back by passing null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "flat_api/clock.h"
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"
#include "flat_api/signal_helpers.h"
#include "platform/clock.h"

namespace {

TEST(RangeAttenuation, FallsFromNearToFar) {
  struct Case {
    float distance, radius, nearDistance, farDistance, gain;
  } cases[] = {
      {1, 0, 1, 10, 1},         // at the near distance
      {0.5f, 0, 1, 10, 1},      // inside it
      {3, 5, 1, 10, 1},         // the radius exceeds the distance
      {11, 0, 1, 10, 0},        // beyond far
      {2, 0, 1, 1, 0},          // near = far
      {10, 0, 1, 10, 0.0025f},  // at the far distance
      {5.5f, 0, 1, 10, 0.25f / std::sqrt(50.0f * 50.0f + 0.0625f)},
  };
  // With t running from 0 at near to 1 at far, the expected curve is 0.25 / √((100 t)² + 0.0625).
  // Distance 5.5 gives t = 0.5, and the far end gives about 0.0025 before the gain drops to 0
  // beyond it.
  for (const Case& c : cases)
    EXPECT_NEAR(kyxa::computeRangeAttenuation(c.distance, c.radius, c.nearDistance, c.farDistance), c.gain, 1e-5f) << c.distance;
}

TEST(DeinterleaveChannel, TakesEveryStepthValue) {
  const float source[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  float out[3];
  kyxa::deinterleaveChannel(out, source + 1, 3, 3);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 4);
  EXPECT_EQ(out[2], 7);
  // The third argument is the count and the fourth the step, so this call reads 4, 5 and 6.
  kyxa::deinterleaveChannel(out, source + 4, 3, 1);
  EXPECT_EQ(out[2], 6);
}

std::vector<std::string> logged;
// The text is copied into a string because a string_view does not own its characters.
void collect(std::string_view text) { logged.emplace_back(text); }

TEST(FlatLog, WritesNameSeparatorMessageAndNewlineAndCutsLongMessages) {
  logged.clear();
  kyxa::setFlatLogSink(collect);
  kyxa::logFlatError("kyxAudio_Test", "value %d", 7);
  kyxa::logFlatError("kyxAudio_Long", "%s", std::string(2000, 'x').c_str());
  // The sink is removed before the assertions, so a failing ASSERT cannot leave it installed for
  // later tests.
  kyxa::setFlatLogSink(nullptr);
  // Each message reaches the sink in four pieces, so the second one starts at index 4.
  ASSERT_EQ(logged.size(), 8u);
  EXPECT_EQ(logged[0], "kyxAudio_Test");
  EXPECT_EQ(logged[1], ": ");
  EXPECT_EQ(logged[2], "value 7");
  EXPECT_EQ(logged[3], "\n");
  EXPECT_EQ(logged[4], "kyxAudio_Long");
  EXPECT_EQ(logged[6].size(), 1023u);
  EXPECT_EQ(logged[7], "\n");
}

TEST(FlatLock, IsRecursiveAndExcludesOtherThreads) {
  kyxa::FlatLock* lock = nullptr;
  ASSERT_TRUE(kyxa::createLock(&lock));
  kyxa::enterLock(lock);
  kyxa::enterLock(lock);
  int shared = 0;
  std::thread other([&] {
    kyxa::enterLock(lock);
    shared += 1;
    kyxa::leaveLock(lock);
  });
  // The lock has been entered twice, so the other thread can add its 1 only after both leaves
  // below. Joining it before then would deadlock.
  shared += 10;
  kyxa::leaveLock(lock);
  kyxa::leaveLock(lock);
  other.join();
  EXPECT_EQ(shared, 11);
  kyxa::destroyLock(lock);
  kyxa::destroyLock(nullptr);
}

class ManualClock final : public platform::Clock {
 public:
  Duration now() const override { return time; }
  // Sleeping moves the stored time forward and returns at once, so the test needs no real waiting.
  void sleepFor(Duration d) override { time += d; }
  Duration time{0};
};

TEST(PerformanceCounter, ReadsTheInstalledClock) {
  ManualClock clock;
  kyxa::setPerformanceClock(&clock);
  clock.sleepFor(std::chrono::milliseconds(3));
  // The clock starts at zero, so the counter must equal 3 ms in ticks. Multiplying before dividing
  // avoids losing a fraction of the frequency.
  EXPECT_EQ(kyxa::readPerformanceCounter(), kyxa::readPerformanceFrequency() * 3 / 1000);
  // The clock is a local object, so it is uninstalled before it goes out of scope.
  kyxa::setPerformanceClock(nullptr);
  EXPECT_GT(kyxa::readPerformanceCounter(), 0);
}

}  // namespace
