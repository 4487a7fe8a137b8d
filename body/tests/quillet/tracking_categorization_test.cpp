/*
 * Feeds tracking states to the filter frame by frame and checks which source it picks. Leaving the
 * live source, or going to rest because of the head or the distance, happens within one frame;
 * returning to live or timing out to rest takes ten. A stub scene supplies the clock, head
 * validity, last good pose and shoulder distance, which the tests change between runs.
 */
#include "quillet/tracking_categorization.h"

#include <gtest/gtest.h>

namespace {

using namespace quillet;

// Gives the same answer for both hands, whichever index is asked for.
struct Scene : CategorizationScene {
  double time() const override { return now; }
  bool headValid() const override { return head; }
  bool hasLastGoodPose(int) const override { return lastGood; }
  float distanceToShoulder(int) const override { return distance; }
  double now = 0.0;
  bool head = true;
  bool lastGood = false;
  float distance = 0.5f;
};

class Categorization : public testing::Test {
 protected:
  Categorization() {
    CategorizationSettings settings;
    settings.armLength = 0.7f;
    filter.configure(settings);
  }
  // Frames at 90 Hz with the same state for both hands; the left hand's source after them.
  int64_t run(int32_t state, int frames) {
    for (int i = 0; i < frames; ++i) {
      // The clock moves before the update, so each frame sees a new time.
      scene.now += 1.0 / 90.0;
      filter.update(state, state, scene);
    }
    return filter.source(0);
  }
  Scene scene;
  TrackingCategorization filter;
};

TEST_F(Categorization, ReturningTrackingNeedsTenFrames) {
  EXPECT_EQ(run(kInputSourceChanged, 1), kDerivedSource);  // at once
  EXPECT_EQ(run(kHasTracking, 9), kDerivedSource);
  EXPECT_EQ(run(kHasTracking, 1), kLiveSource);
}

TEST_F(Categorization, LosingTrackingLeavesTheLiveSourceAtOnce) {
  EXPECT_EQ(run(kHasTracking, 1), kLiveSource);
  scene.lastGood = true;
  EXPECT_EQ(run(kOther, 1), kLastGoodSource);  // Other may show the last good pose
  EXPECT_EQ(run(kHasTracking, 10), kLiveSource);
  scene.lastGood = false;
  EXPECT_EQ(run(kOutsideViewFrustum, 1), kDerivedSource);
  // 171 frames on the derived pose are 1.9 s, still under the two seconds; the 20 that follow
  // cover the rest and the ten-frame switch.
  EXPECT_EQ(run(kOutsideViewFrustum, 170), kDerivedSource);
  // Two seconds on the derived pose: the rest pose, after the usual ten frames.
  EXPECT_EQ(run(kOutsideViewFrustum, 20), kRestSource);
}

TEST_F(Categorization, AnInvalidHeadOrAFarHandGoesToRestAtOnce) {
  EXPECT_EQ(run(kHasTracking, 1), kLiveSource);
  scene.head = false;
  EXPECT_EQ(run(kOther, 1), kRestSource);
  scene.head = true;
  EXPECT_EQ(run(kHasTracking, 10), kLiveSource);
  // Just past the limit of 2.5 arm lengths, 1.75.
  scene.distance = 2.5f * 0.7f + 0.01f;
  EXPECT_EQ(run(kHandsTouching, 1), kRestSource);
  EXPECT_TRUE(filter.distanceExceeded(0));
  EXPECT_FLOAT_EQ(filter.handDistance(1), scene.distance);
  EXPECT_EQ(run(kHasTracking, 10), kLiveSource);  // tracking wins at any distance
}

TEST_F(Categorization, WithoutAnArmLengthEveryUntrackedHandRests) {
  // The default settings carry no arm length. The distance is still 0.5, so it is not a far hand
  // that sends these states to rest, and even inferred tracking counts as untracked.
  filter.configure(CategorizationSettings{});
  EXPECT_EQ(run(kHasTracking, 10), kLiveSource);
  EXPECT_EQ(run(kHasInferredTracking, 1), kRestSource);
  EXPECT_EQ(run(kNoTrackingState, 1), kRestSource);
}

}  // namespace
