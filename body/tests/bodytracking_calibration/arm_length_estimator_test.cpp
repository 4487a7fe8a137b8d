#include "bodytracking/arm_length_estimator.h"

#include <gtest/gtest.h>

namespace KYXBodyTracking {
namespace {

TEST(MedianRing, KeepsTheNewestValuesAndTheirUpperMedian) {
  MedianRing ring(30);
  for (int i = 1; i <= 31; ++i) ring.push(static_cast<float>(i));
  EXPECT_EQ(ring.size(), 30u);
  EXPECT_FLOAT_EQ(ring.median(), 17.0f);  // the 16th smallest of 2..31
  ring.clear();
  EXPECT_TRUE(ring.empty());
  ring.push(5.0f);
  ring.push(1.0f);
  EXPECT_FLOAT_EQ(ring.median(), 5.0f);
}

TEST(MedianRingDeath, AnEmptyRingHasNoMedian) {
  MedianRing ring(3);
  EXPECT_DEATH(ring.median(), "Cannot pick the median of an empty container");
}

TEST(ArmLengthEstimator, ScreensArmsAgainstTheHeight) {
  ArmLengthEstimator e({});
  // A height at the range's edge is not taken: without one every arm fails the ratio test.
  e.update(135.0f, 60.0f, 60.0f);
  EXPECT_FLOAT_EQ(e.heightMedian(), -1.0f);
  EXPECT_FLOAT_EQ(e.leftMedian(), -1.0f);
  ArmLengthEstimator f({});
  f.update(170.0f, 95.0f, 60.0f);  // 95 is more than 20 % above the 75.908 expected
  EXPECT_FLOAT_EQ(f.heightMedian(), 170.0f);
  EXPECT_NEAR(f.leftMedian(), 75.908f, 1e-3f);
  EXPECT_NEAR(f.rightMedian(), 75.908f, 1e-3f);
  EXPECT_NEAR(f.armLength(), 75.908f, 1e-3f);
  // Out of range: the arms are clamped and the height derived from them.
  ArmLengthEstimator g({});
  g.update(210.0f, 80.0f, 80.0f);
  EXPECT_NEAR(g.heightMedian(), 135.0f + (80.0f - 51.3f) / 45.7f * 65.0f, 1e-3f);
}

TEST(ArmLengthEstimator, MismatchedArmsRestartTheSmallerSide) {
  ArmLengthEstimatorSettings settings;
  settings.inputTolerance = 1.0f;
  ArmLengthEstimator e(settings);
  e.update(150.0f, 60.0f, 60.0f);
  EXPECT_FLOAT_EQ(e.armLength(), 60.0f);
  e.update(150.0f, 0.0f, 70.0f);  // the left's 0 becomes the expected 61.85, the right grows to 70
  EXPECT_FLOAT_EQ(e.leftMedian(), 70.0f);
  EXPECT_FLOAT_EQ(e.armLength(), 70.0f);
}

TEST(ArmLengthEstimator, ReadyAfterElevenValuesOrSixStableUpdates) {
  ArmLengthEstimator grow({});
  for (int i = 0; i < 11; ++i) {
    EXPECT_FALSE(grow.isReady()) << i;
    grow.update(170.0f, 70.0f + static_cast<float>(i) * 0.1f, 70.0f + static_cast<float>(i) * 0.1f);
  }
  EXPECT_TRUE(grow.isReady());
  ArmLengthEstimator stable({});
  stable.update(170.0f, 70.0f, 70.0f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(stable.isReady()) << i;
    stable.update(170.0f, 69.0f, 69.0f);
  }
  EXPECT_TRUE(stable.isReady());
  stable.reset();
  EXPECT_FALSE(stable.isReady());
  EXPECT_FLOAT_EQ(stable.armLength(), -1.0f);
}

}  // namespace
}  // namespace KYXBodyTracking
