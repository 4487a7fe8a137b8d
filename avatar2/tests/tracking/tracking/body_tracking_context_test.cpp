#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "log_capture.h"
#include "tracking/body_tracking_context.h"

namespace {

constexpr kyxAvatar2Transform kIdentity{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};

// A host with a chain skeleton of `joints` joints whose callbacks can be bent per test.
struct SkeletonHost {
  std::uint32_t joints = 8;
  std::uint32_t version = 1;
  bool skeletonAnswer = true;
  bool poseAnswer = true;
  std::int32_t poseState = 0;
  float x = 0.5f;
  int stateCalls = 0, skeletonCalls = 0, poseCalls = 0;
  std::function<void(kyxAvatar2TrackingSkeleton&)> bendSkeleton;
  std::function<void(kyxAvatar2TrackingPose&)> bendPose;
  kyxAvatar2TrackingState shown{};

  static SkeletonHost& of(void* context) { return *static_cast<SkeletonHost*>(context); }
  static bool state(kyxAvatar2TrackingState* state, void* context) {
    SkeletonHost& host = of(context);
    ++host.stateCalls;
    *state = host.shown;
    state->skeletonVersion = host.version;
    state->jointCount = static_cast<std::int32_t>(host.joints);
    return true;
  }
  static bool skeleton(kyxAvatar2TrackingSkeleton* skeleton, void* context) {
    SkeletonHost& host = of(context);
    ++host.skeletonCalls;
    for (std::uint32_t i = 0; i < skeleton->jointCount; ++i) {
      skeleton->joints[i] = {static_cast<std::int32_t>(i), static_cast<std::int16_t>(i) - 1 < 0 ? std::int16_t{-1}
                                                                                                 : static_cast<std::int16_t>(i - 1), {}};
      skeleton->restPose.transforms[i] = kIdentity;
    }
    skeleton->restPose.state = 0;
    if (host.bendSkeleton) host.bendSkeleton(*skeleton);
    return host.skeletonAnswer;
  }
  static bool pose(kyxAvatar2TrackingPose* pose, void* context) {
    SkeletonHost& host = of(context);
    ++host.poseCalls;
    for (std::uint32_t i = 0; i < pose->jointCount; ++i) {
      pose->transforms[i] = kIdentity;
      pose->transforms[i].position.x = host.x;
    }
    if (host.poseState != 2) pose->state = host.poseState;
    if (host.bendPose) host.bendPose(*pose);
    return host.poseAnswer;
  }
  kyxAvatar2TrackingDataContext record() { return {this, state, skeleton, pose}; }
};

class BodyTrackingContextTest : public ::testing::Test {
 protected:
  std::vector<std::string> warnings() const { return log_.texts(logger::Level::Warn); }
  LogCapture log_;
  SkeletonHost host_;
};

TEST_F(BodyTrackingContextTest, FetchesTheSkeletonOnlyWhenItsVersionChanges) {
  tracking::BodyTrackingContext context(host_.record());
  context.update();
  context.update();
  EXPECT_EQ(host_.skeletonCalls, 1);
  EXPECT_EQ(host_.poseCalls, 2);
  ASSERT_TRUE(context.isPoseValid());
  EXPECT_EQ(context.hierarchy()->getJointCount(), 8u);
  EXPECT_EQ(context.jointName(1), "Hips");
  EXPECT_EQ(context.jointName(8), "");
  EXPECT_EQ(context.jointName(-1), "");
  const animation::Pose* first = context.pose().get();
  host_.x = 0.75f;
  context.update();
  EXPECT_EQ(context.pose().get(), first) << "refilled in place";
  kyxAvatar2TrackingPoseView view{};
  context.getPose(view);
  EXPECT_EQ(view.jointCount, 8u);
  EXPECT_FLOAT_EQ(view.localTransforms[0].position.x, 0.75f);
  host_.x = 0.25f;
  context.update();
  context.getPose(view);
  EXPECT_FLOAT_EQ(view.localTransforms[0].position.x, 0.25f) << "the view follows every accepted pose";
}

TEST_F(BodyTrackingContextTest, ARefusedSkeletonStopsBeforeThePoseUntilOneIsAccepted) {
  host_.skeletonAnswer = false;
  tracking::BodyTrackingContext context(host_.record());
  context.update();
  context.update();
  EXPECT_EQ(host_.skeletonCalls, 2);
  EXPECT_EQ(host_.poseCalls, 0);
  host_.skeletonAnswer = true;
  context.update();
  EXPECT_EQ(host_.poseCalls, 1);
}

TEST_F(BodyTrackingContextTest, RefusedStatesAreReportedOncePerRun) {
  tracking::BodyTrackingContext context(host_.record());
  host_.joints = 1025;
  context.update();
  host_.joints = 8;
  host_.shown.headsetActive = 1;
  host_.shown.headsetTransform = kIdentity;
  host_.shown.headsetTransform.orientation.w = 1.01f;
  context.update();
  EXPECT_EQ(context.trackingData(), nullptr);
  host_.shown.headsetActive = 0;
  host_.shown.headsetTransform.position.x = std::nanf("");
  context.update();
  EXPECT_NE(context.trackingData(), nullptr);
  host_.joints = 1025;
  context.update();
  const std::vector<std::string> expected(2, "body_tracking_context::Invalid tracking state data.");
  EXPECT_EQ(warnings(), expected);
}

TEST_F(BodyTrackingContextTest, APoseLeftInState2IsTakenInThePosesSpace) {
  host_.poseState = 2;
  tracking::BodyTrackingContext context(host_.record());
  context.update();
  EXPECT_TRUE(context.isPoseValid());
  EXPECT_EQ(context.pose()->space, animation::PoseSpace::Local);
  EXPECT_FLOAT_EQ(context.pose()->jointTransforms[3].translation.x, 0.5f);
}

TEST_F(BodyTrackingContextTest, ARefusedPoseHidesTheViewButKeepsTheAnimationPose) {
  tracking::BodyTrackingContext context(host_.record());
  context.update();
  host_.poseAnswer = false;
  context.update();
  EXPECT_FALSE(context.isPoseValid());
  EXPECT_NE(context.pose(), nullptr);
  kyxAvatar2TrackingPoseView view;
  std::memset(&view, 0xFF, sizeof view);
  context.getPose(view);
  const kyxAvatar2TrackingPoseView zero{};
  EXPECT_EQ(std::memcmp(&view, &zero, sizeof view), 0);
}

TEST_F(BodyTrackingContextTest, UnmappedJointTypesAreNamedByTheirIndex) {
  host_.bendSkeleton = [](kyxAvatar2TrackingSkeleton& s) { s.joints[7].jointType = -1; };
  tracking::BodyTrackingContext context(host_.record());
  context.update();
  EXPECT_EQ(context.jointName(7), "7: Unknown -- Unmapped to JointType");
}

// A host may answer true with a skeleton or pose that does not fit what it was handed.
TEST_F(BodyTrackingContextTest, BrokenHostRecordsAreRefusedAndReportedOnce) {
  const std::function<void(kyxAvatar2TrackingSkeleton&)> brokenSkeletons[] = {
      [](kyxAvatar2TrackingSkeleton& s) { s.joints[2].parentIndex = 5; },
      [](kyxAvatar2TrackingSkeleton& s) { s.jointCount += 1; },
      [](kyxAvatar2TrackingSkeleton& s) { s.restPose.jointCount = 2; },
      [](kyxAvatar2TrackingSkeleton& s) { s.joints = nullptr; },
  };
  for (const auto& bend : brokenSkeletons) {
    SkeletonHost host;
    host.bendSkeleton = bend;
    tracking::BodyTrackingContext context(host.record());
    context.update();
    context.update();
    EXPECT_EQ(host.poseCalls, 0);
    EXPECT_EQ(context.hierarchy(), nullptr);
  }
  const std::function<void(kyxAvatar2TrackingPose&)> brokenPoses[] = {
      [](kyxAvatar2TrackingPose& p) { p.jointCount = 100; },
      [](kyxAvatar2TrackingPose& p) { p.transforms = nullptr; },
  };
  for (const auto& bend : brokenPoses) {
    SkeletonHost host;
    host.bendPose = bend;
    tracking::BodyTrackingContext context(host.record());
    context.update();
    EXPECT_FALSE(context.isPoseValid());
    EXPECT_EQ(context.pose(), nullptr);
  }
  EXPECT_EQ(warnings().size(), 6u);
}

}  // namespace
