#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "tracking/body/rest_pose_behavior.h"
#include "testkit/manual_clock.h"

namespace {

using namespace std::chrono_literals;
using tracking::RestPoseBehavior;
using tracking::RestPoseInputSource;

constexpr kyxAvatar2Transform kIdentity{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};

// One frame of host input at 90 Hz under a manual clock that starts 10 s in.
class RestPoseBehaviorTest : public ::testing::Test {
 protected:
  RestPoseBehaviorTest() : clock_(testkit::ManualClock::Sleep::Advances, 10s), rest_(clock_) {
    headset(true, {0.0f, 1.6f, 0.0f});
    for (int side = 0; side < 2; ++side) input_.controllerTransforms[side] = kIdentity;
    for (auto& bones : hands_.boneRotations)
      for (auto& bone : bones) bone = {0, 0, 0, 1};
  }
  void headset(bool active, kyxAvatar2Vector3f position) {
    input_.headsetActive = active;
    input_.headsetTransform = kIdentity;
    input_.headsetTransform.position = position;
  }
  void controller(int side, bool active, kyxAvatar2Vector3f position = {0.3f, 1.2f, -0.3f}) {
    input_.controllerActive[side] = active;
    input_.controllerTransforms[side] = kIdentity;
    input_.controllerTransforms[side].position = position;
  }
  // The host refreshes its records, then one step runs.
  void frame(std::chrono::nanoseconds dt = 11111111ns) {
    kyxAvatar2InputTrackingState input = input_;
    kyxAvatar2HandTrackingState hands = hands_;
    rest_.update(input, hands);
    lastInput = input;
    lastHands = hands;
    clock_.advance(dt);
  }
  void framesFor(std::chrono::milliseconds span) {
    for (auto elapsed = 0ms; elapsed < span; elapsed += 11ms) frame(11ms);
  }
  std::string state(int side) const { return rest_.stateName(side); }

  testkit::ManualClock clock_;
  RestPoseBehavior rest_;
  kyxAvatar2InputTrackingState input_{};
  kyxAvatar2HandTrackingState hands_{};
  kyxAvatar2InputTrackingState lastInput{};
  kyxAvatar2HandTrackingState lastHands{};
};

TEST_F(RestPoseBehaviorTest, TheFirstUpdateRestsBothHandsThenGlidesTowardsTheControllers) {
  controller(0, true, {-0.3f, 1.2f, -0.3f});
  controller(1, true, {0.3f, 1.2f, -0.3f});
  EXPECT_EQ(state(0), "Rest");
  frame();
  EXPECT_EQ(state(0), "RestToActive");
  EXPECT_EQ(state(1), "RestToActive");
  // Written as the rest pose: head + neck pivot + level head x rest offset.
  EXPECT_NEAR(lastInput.controllerTransforms[0].position.x, -0.25f, 1e-5f);
  EXPECT_NEAR(lastInput.controllerTransforms[0].position.y, 1.6f - 0.866f, 1e-5f);
  EXPECT_EQ(lastInput.controllerActive[0], 1);
  float previousY = lastInput.controllerTransforms[0].position.y;
  for (int i = 0; i < 40; ++i) {
    frame();
    const float y = lastInput.controllerTransforms[0].position.y;
    EXPECT_LE(std::fabs(y - previousY), 2.5f * 0.0112f) << "at most 2.5 m/s";
    previousY = y;
  }
  for (int i = 0; i < 500 && state(0) != "Active"; ++i) frame();
  EXPECT_EQ(state(0), "Active");
  frame();
  EXPECT_NEAR(lastInput.controllerTransforms[0].position.y, 1.2f, 1e-5f) << "the tracked pose passes unchanged";
}

TEST_F(RestPoseBehaviorTest, ANeverTrackedHeadsetIsPlacedAtTheDefaultHead) {
  headset(false, {0.5f, 0.5f, 0.5f});
  input_.headsetTransform.orientation = {0.0f, 0.7071068f, 0.0f, 0.7071068f};
  frame();
  EXPECT_FLOAT_EQ(lastInput.headsetTransform.position.x, 0.0f);
  EXPECT_FLOAT_EQ(lastInput.headsetTransform.position.y, 1.25f);
  EXPECT_NEAR(lastInput.headsetTransform.orientation.w, 1.0f, 1e-6f);
  EXPECT_EQ(lastInput.headsetActive, 1);
  // Neither hand ever had input: both rest as controllers.
  EXPECT_EQ(lastInput.controllerActive[0], 1);
  EXPECT_EQ(lastInput.controllerActive[1], 1);

  kyxAvatar2RestBehaviorSettings settings{};
  rest_.getSettings(settings);
  settings.estimateHeadPosition = 0;
  rest_.setSettings(settings);
  frame();
  EXPECT_FLOAT_EQ(lastInput.headsetTransform.position.x, 0.5f);
  EXPECT_EQ(lastInput.headsetActive, 1);
}

TEST_F(RestPoseBehaviorTest, ALostHeadsetKeepsItsPlaceAtTheDefaultHeight) {
  headset(true, {0.3f, 1.6f, -0.2f});
  frame();
  headset(false, {0, 0, 0});
  frame();
  EXPECT_FLOAT_EQ(lastInput.headsetTransform.position.x, 0.3f);
  EXPECT_FLOAT_EQ(lastInput.headsetTransform.position.y, 1.25f);
  EXPECT_FLOAT_EQ(lastInput.headsetTransform.position.z, -0.2f);
}

TEST_F(RestPoseBehaviorTest, AShortControllerGapHoldsTheLastPoseAndReturnsThroughRestToActive) {
  controller(0, true);
  for (int i = 0; i < 1000 && state(0) != "Active"; ++i) frame();
  ASSERT_EQ(state(0), "Active");
  framesFor(1100ms);
  controller(0, false);
  framesFor(200ms);
  EXPECT_EQ(state(0), "Active");
  EXPECT_NEAR(lastInput.controllerTransforms[0].position.x, 0.3f, 1e-5f) << "the last pose is held";
  EXPECT_EQ(lastInput.controllerActive[0], 1);
  controller(0, true, {0.32f, 1.2f, -0.3f});
  frame();
  EXPECT_EQ(state(0), "RestToActive");
  for (int i = 0; i < 1000 && state(0) != "Active"; ++i) frame();
  EXPECT_EQ(state(0), "Active");
}

TEST_F(RestPoseBehaviorTest, AControllerGoneForGoodGlidesToRest) {
  controller(0, true);
  for (int i = 0; i < 1000 && state(0) != "Active"; ++i) frame();
  framesFor(1100ms);
  controller(0, false);
  framesFor(400ms);
  EXPECT_EQ(state(0), "ActiveToRest");
  for (int i = 0; i < 1000 && state(0) != "Rest"; ++i) frame();
  EXPECT_EQ(state(0), "Rest");
}

TEST_F(RestPoseBehaviorTest, AnUntrackedHandIsPresentedLikeTheTrackedOne) {
  hands_.isTracked[0] = 1;
  hands_.wristTransforms[0] = kIdentity;
  hands_.wristTransforms[0].position = {-0.2f, 1.3f, -0.3f};
  frame();
  frame();
  EXPECT_EQ(rest_.hand(1).outputSource, RestPoseInputSource::HandTracking);
  EXPECT_EQ(lastHands.isTracked[1], 1);
  EXPECT_EQ(lastHands.isHighConfidence[1], 1);
  EXPECT_NEAR(lastHands.boneRotations[1][0].x, -0.3947149f, 1e-6f) << "the rest finger rotations";
  EXPECT_NEAR(lastHands.wristTransforms[1].position.x, 0.33f, 1e-5f);
}

TEST_F(RestPoseBehaviorTest, TheLevelledHeadFollowsTheHeading) {
  const float half = std::sqrt(0.5f);
  const glm::quat yaw(half, 0.0f, half, 0.0f);               // a quarter turn to the left
  const glm::quat pitchedDown = yaw * glm::quat(half, -half, 0.0f, 0.0f);
  const glm::quat rolled = yaw * glm::quat(half, 0.0f, 0.0f, half);
  for (const glm::quat& head : {yaw, pitchedDown, rolled}) {
    const glm::quat levelled = RestPoseBehavior::level(head);
    EXPECT_NEAR(std::fabs(glm::dot(levelled, yaw)), 1.0f, 1e-4f);
  }
}

TEST_F(RestPoseBehaviorTest, ALongGapAdvancesByOneSecondAtMost) {
  controller(0, true);
  frame(3s);
  frame();
  const glm::vec3 before = rest_.hand(0).outputPosition;
  frame(3s);
  const glm::vec3 after = rest_.hand(0).outputPosition;
  EXPECT_LE(glm::length(after - before), 2.5f + 1e-4f);
}

}  // namespace
