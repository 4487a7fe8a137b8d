/*
 * Feeds the manager head and hand input frame by frame and checks the state and wrist it publishes
 * for each hand. updateHand keeps a history of the motion, from which a hand flagged invalid is
 * either re-acquired, extrapolated or dropped; updateHandClassified takes two flags and classifies
 * the motion instead. Both write to the frame that the tests read after each call. What a call
 * yields depends on those before it, so the tests first build up a path of live frames.
 */
#include "quillet/input_frame_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using namespace quillet;

constexpr float kStep = 1.0f / 90.0f;

Pose at(float x, float y, float z) {
  Pose p;
  p.position[0] = x;
  p.position[1] = y;
  p.position[2] = z;
  return p;
}

float distance(const float a[3], const float b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A hand moving along x at 0.9 m/s, one frame per call.
void moveLive(InputFrameManager& manager, int hand, int from, int frames) {
  // 0.01 per frame at 90 Hz makes the 0.9 m/s. The index fixes the position, so a later call
  // continues the path when from is the index after the last one.
  for (int i = from; i < from + frames; ++i) manager.updateHand(hand, true, at(0.3f + 0.01f * static_cast<float>(i), 1.0f, -0.3f), JointList{}, kStep);
}

TEST(InputFrameManager, LiveHandsBuildAHistoryBeforeTheyCountAsGood) {
  InputFrameManager manager;
  float position[3];
  manager.updateHand(0, true, at(0.3f, 1.0f, -0.3f), JointList{}, kStep);
  EXPECT_EQ(manager.frame().hands[0].state, kLive);
  // The position continues the motion, yet a single earlier frame is too little history to accept
  // it or to extrapolate from.
  manager.updateHand(0, false, at(0.31f, 1.0f, -0.3f), JointList{}, kStep);
  EXPECT_EQ(manager.frame().hands[0].state, kNoInput);  // the first sight was no good pose yet
  EXPECT_FALSE(manager.lastKnownGoodPose(0, position));
  EXPECT_THROW(manager.updateHand(2, true, Pose{}, JointList{}, kStep), std::out_of_range);
}

TEST(InputFrameManager, AReturningHandThatContinuesItsMotionIsReacquired) {
  InputFrameManager manager;
  // Six frames end at x = 0.35, so 0.36 is exactly the next step and smoothing cannot pull it away
  // from the input.
  moveLive(manager, 1, 0, 6);
  // Input flagged invalid but still on the path: re-acquired and smoothed.
  manager.updateHand(1, false, at(0.36f, 1.0f, -0.3f), JointList{}, kStep);
  EXPECT_EQ(manager.frame().hands[1].state, kReacquired);
  EXPECT_NEAR(manager.frame().hands[1].wrist.position[0], 0.36f, 1e-4f);
  // Off the path: not accepted, and extrapolated from the last good pose instead.
  manager.updateHand(1, false, at(0.0f, 0.0f, 0.0f), JointList{}, kStep);
  EXPECT_EQ(manager.frame().hands[1].state, kExtrapolated);
}

TEST(InputFrameManager, ALostHandIsExtrapolatedAtItsHeadDistanceForHalfASecond) {
  InputFrameManager manager;
  // Extrapolation keeps the distance to the head, so the head pose has to be known before the hand
  // is lost.
  manager.setHeadInput(at(0.0f, 1.6f, 0.0f), true);
  moveLive(manager, 0, 0, 10);
  // The last of the ten frames has index 9: 0.3 + 0.09 = 0.39.
  const float lastGood[3] = {0.39f, 1.0f, -0.3f};
  const float head[3] = {0.0f, 1.6f, 0.0f};
  int extrapolated = 0;
  float position[3];
  for (int i = 0; i < 60; ++i) {
    // The default pose at the origin is far off the path, so it cannot be taken for the returning
    // hand.
    manager.updateHand(0, false, Pose{}, JointList{}, kStep);
    const auto& record = manager.frame().hands[0];
    if (record.state != kExtrapolated) break;
    ++extrapolated;
    // The wrist may move on, but only around the head: the distance stays about 0.776.
    EXPECT_NEAR(distance(record.wrist.position, head), distance(lastGood, head), 1e-4f);
    // Stops short of the 45 frames, because the exact end may shift by one.
    if (i < 40) {
      EXPECT_TRUE(manager.lastKnownGoodPose(0, position)) << i;
    }
  }
  // Adding up 1/90 in floats can move the end by a frame, hence the tolerance.
  EXPECT_NEAR(extrapolated, 45, 1);  // 0.5 s at 90 Hz
  EXPECT_EQ(manager.frame().hands[0].state, kNoInput);
  EXPECT_FALSE(manager.lastKnownGoodPose(0, position));
}

TEST(InputFrameManager, WithoutExtrapolationALostHandDrops) {
  InputFrameManager manager;
  InputFrameSettings settings;
  settings.extrapolationEnabled = false;
  manager.configure(settings);
  moveLive(manager, 0, 0, 10);
  manager.updateHand(0, false, Pose{}, JointList{}, kStep);
  EXPECT_EQ(manager.frame().hands[0].state, kNoInput);
}

TEST(InputFrameManager, InputValidBitsOfBothRoutes) {
  InputFrameManager a;
  a.setHeadInput(at(0, 1.6f, 0), true);
  a.updateHand(0, true, at(0.3f, 1, 0), JointList{}, kStep);
  a.updateHand(1, true, at(-0.3f, 1, 0), JointList{}, kStep);
  // The two routes give different values, 7 here and 0x111 below, with only bit 0 in common.
  EXPECT_EQ(a.frame().inputValid, 7u);

  InputFrameManager b;
  InputFrameSettings settings;
  // With classification off, a hand with valid input is reported as kUnclassified whatever its
  // motion.
  settings.classificationEnabled = false;
  b.configure(settings);
  b.setHeadInput(at(0, 1.6f, 0), true);
  b.updateHandClassified(0, true, false, false, at(0.3f, 1, 0), kStep);
  b.updateHandClassified(1, false, false, false, at(-0.3f, 1, 0), kStep);
  // Hand 1 was passed false, and the value still has three bits set: its missing confidence shows
  // only in its state.
  EXPECT_EQ(b.frame().inputValid, 0x111u);
  EXPECT_EQ(b.frame().hands[0].state, kUnclassified);
  EXPECT_EQ(b.frame().hands[1].state, kNoConfidence);
}

TEST(InputFrameManager, ClassifiedHandsSettleWhenHeldStill) {
  InputFrameManager manager;
  // 120 frames are 1.33 s, more than the roughly 73 a motion classifier needs by default to fill
  // its window and settle.
  for (int i = 0; i < 120; ++i) {
    manager.setHeadInput(at(0, 1.6f, 0), true);
    manager.updateHandClassified(0, true, false, false, at(0.3f, 1, 0), kStep);
    manager.updateHandClassified(1, true, false, false, at(-0.3f, 1, 0), kStep);
  }
  EXPECT_EQ(manager.frame().hands[0].state, kSettledInput);
}

TEST(InputFrameManager, RecordsCopyAtMostTwentyFourJointsAndGetASphere) {
  // Six joints more than a record holds, in a straight line along -z and 0.01 apart, so distances
  // can be read off the index.
  std::vector<Pose> joints(30);
  for (size_t i = 0; i < joints.size(); ++i) joints[i] = at(0.0f, 0.0f, -0.01f * static_cast<float>(i));
  HandRecord record;
  InputFrameManager::fillHandRecord(record, at(1.0f, 1.0f, 1.0f), kLive, JointList{joints.data(), 30, sizeof(Pose)});
  // The joint keeps its value relative to the wrist; only the sphere below adds the wrist position
  // of 1.
  EXPECT_FLOAT_EQ(record.joints[23].position[2], -0.01f * 23.0f);
  HandSphere sphere;
  InputFrameManager::computeHandSphere(record, sphere, 0.75f);
  // Joint 10 lies 0.1 from the wrist, and 0.75 of that is 0.075.
  EXPECT_NEAR(sphere.centre[2], 1.0f - 0.075f, 1e-5f);  // three quarters of the way to joint 10
  EXPECT_NEAR(sphere.direction[2], -1.0f, 1e-6f);
  EXPECT_NEAR(sphere.radius, 0.23f - 0.075f, 1e-5f);    // joint 23 is the farthest listed
}

}  // namespace
