/*
 * Runs the exported pose, skeleton, hip-lock, calibration and configuration calls against real
 * contexts fed with a synthetic user's standing pose. Tests usually create a context, feed a
 * controller record (kind 0) or a hand-tracking record (kind 1), request poses and compare the
 * joints across API versions, coordinate systems or settings. The pose versions number their
 * joints differently, so the index pairs in the checks are the mapping between them. Hand
 * synthesis alters the hands that come back, so tests that need the plain hands turn it off right
 * after creation.
 */
#include "kyx_body.h"

#include "body_api_fixture.h"
#include "bodyapi/coordinate_conversion.h"
#include "quillet/controller_hand_poses.h"
#include "synthetic_user.h"
#include "three_point_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Centimetres per unit of a coordinate system.
float unit(int32_t system) { return system == 1 || system == 3 ? 0.01f : 1.0f; }

class BodyApiPoses : public bodyapitest::BodyApiFixture {
 protected:
  kyxBodyThreePointInput standing(int32_t system) const {
    return bodyapitest::threePointInput(user.inputs(user.parameters(body_models::plausiblePose("stand"))), system);
  }

  // Takes the wrists from the controller placements of the standing record, so both kinds of input
  // describe the same posture.
  kyxBodyHandTrackingInput hands(int32_t system) const {
    const kyxBodyThreePointInput three = standing(system);
    kyxBodyHandTrackingInput in{};
    in.head = three.head;
    in.headValid = 1;
    in.leftWrist = three.leftController;
    in.rightWrist = three.rightController;
    for (int j = 0; j < 17; ++j) {
      // Each joint gets its own half-angle, from 0.05 to 0.85 radians, and the two hands turn
      // about different axes. A swapped joint or hand therefore cannot pass for the right one, and
      // the sine and cosine keep the quaternions at unit length.
      const float a = 0.05f * static_cast<float>(j + 1);
      const float left[4] = {std::sin(a), 0.0f, 0.0f, std::cos(a)};
      const float right[4] = {0.0f, 0.0f, std::sin(a), std::cos(a)};
      std::memcpy(in.leftJoints[j], left, sizeof left);
      std::memcpy(in.rightJoints[j], right, sizeof right);
    }
    // A hand and its finger joints have separate presence flags, and tests clear them separately.
    in.leftHandPresent = in.rightHandPresent = in.leftJointsPresent = in.rightJointsPresent = 1;
    in.handScale = 1.0f;
    return in;
  }

  // Feeds the record before each of the given pose requests.
  template <typename Record>
  void settle(kyxBodyHandle handle, int32_t kind, const Record& record, int frames = 45) {
    // The poses are dropped; a caller that wants to check one asks for it again afterwards.
    kyxBodyPoseV2 pose;
    for (int i = 0; i < frames; ++i) {
      ASSERT_EQ(api.FeedInput(handle, kind, &record, sizeof record), 0u);
      ASSERT_EQ(api.GetPoseV2(handle, &pose), 0u);
    }
  }

  // In centimetres, so a solved head has to be converted to internal axes before it is compared
  // with this.
  float headHeight() const { return user.jointPosition(user.parameters(body_models::plausiblePose("stand")), "b_head").y(); }

  // The same crouching user fed to contexts made with the given spine-lock setting; the
  // last request's joints. explicitLock enables the hip lock after creation instead.
  std::vector<kyxBodyTransform> crouchedJoints(const char* spineLock, bool explicitLock) {
    // The variable is set only around the creation, which is when it takes effect, and is removed
    // at once so that later contexts in this process start without it.
    if (spineLock) setenv("KYX_PRIVATE_BODY_SPINE_LOCK", spineLock, 1);
    const kyxBodyHandle handle = create(0, 1, 3);
    unsetenv("KYX_PRIVATE_BODY_SPINE_LOCK");
    if (explicitLock) {
      EXPECT_EQ(api.EnableHipLock(handle), 0u);
    }
    kyxBodyThreePointInput in = standing(3);
    kyxBodyPoseV2 pose{};
    for (int i = 0; i < 30; ++i) {
      // The head sinks by 0.01 m a frame, 0.3 m over the 30 frames, while the controllers stay
      // where they were. That gives a locked and an unlocked hip room to differ.
      in.head.position[1] -= 0.01f;
      EXPECT_EQ(api.FeedInput(handle, 0, &in, sizeof in), 0u);
      EXPECT_EQ(api.GetPoseV2(handle, &pose), 0u);
    }
    EXPECT_EQ(api.DestroyContext(handle), 0u);
    // Copies the joints out, since the pose ends with this call.
    return {pose.joints, pose.joints + kyxBodyPoseV2JointCount};
  }

  bodytest::SyntheticUser user{KYXBodyTracking::BodyModelVersion::SUPERSIMPLE};
};

// Compares positions only. The tolerance is in the units of the coordinate system the transforms
// are in.
void expectSamePosition(const kyxBodyTransform& a, const kyxBodyTransform& b, float tolerance) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.position[i], b.position[i], tolerance);
}

TEST_F(BodyApiPoses, EveryVersionAgreesInEveryCoordinateSystem) {
  for (int32_t system : {0, 1, 2, 3}) {
    SCOPED_TRACE(system);
    const kyxBodyHandle handle = create(0, 1, system);
    ASSERT_EQ(api.SetQuilletSyntheticPoseEnabled(handle, false), 0u);
    const kyxBodyThreePointInput in = standing(system);
    settle(handle, 0, in);

    kyxBodyPoseV2 v2;
    ASSERT_EQ(api.GetPoseV2(handle, &v2), 0u);
    EXPECT_EQ(v2.poseValid, 1);
    EXPECT_EQ(v2.leftHandState, 1);
    EXPECT_EQ(v2.rightHandState, 1);
    // Axes and units depend on the system, so the height is compared after conversion to internal
    // centimetres.
    const kyxBodyTransform head = KYXBody::convertTransform(v2.joints[7], system, KYXBody::kToInternal);
    EXPECT_NEAR(head.position[1], headHeight(), 2.0f);
    EXPECT_EQ(v2.joints[0].scale[0], 1.0f);

    // Half a centimetre in any system: 0.005 in systems 1 and 3, 0.5 in 0 and 2. Each version is a
    // separate request, so equal bits are not demanded.
    const float tolerance = 0.5f * unit(system);
    kyxBodyPoseV3 v3;
    ASSERT_EQ(api.GetPoseV3(handle, &v3), 0u);
    EXPECT_EQ(v3.poseValid, 1);
    // V3 numbers the joints differently: V2 joints 7, 13, 19 and 21 are V3 joints 7, 19, 45 and
    // 20.
    expectSamePosition(v3.joints[7].transform, v2.joints[7], tolerance);
    expectSamePosition(v3.joints[19].transform, v2.joints[13], tolerance);
    expectSamePosition(v3.joints[45].transform, v2.joints[19], tolerance);
    expectSamePosition(v3.joints[20].transform, v2.joints[21], tolerance);

    kyxBodyFullBodyPose full;
    ASSERT_EQ(api.GetFullBodyPose(handle, &full), 0u);
    EXPECT_EQ(full.poseValid, 1);
    // The first 20 joints share their numbers with V2. After them the full body has extra joints,
    // so what starts at 20 in V2 starts at 26 here, and joint 24 is compared with joint 30.
    for (int k = 0; k < 20; ++k) expectSamePosition(full.joints[k], v2.joints[k], tolerance);
    expectSamePosition(full.joints[26 + 4], v2.joints[20 + 4], tolerance);

    kyxBodyPose v1;
    ASSERT_EQ(api.FeedInput(handle, 0, &in, sizeof in), 0u);
    ASSERT_EQ(api.GetPose(handle, &v1), 0u);
    EXPECT_EQ(v1.poseValid, 1);
    EXPECT_EQ(v1.leftHandTracked, 1);
    // V1 has named fields for the wrists, which must match V2 joints 13 and 19.
    expectSamePosition(v1.leftWrist, v2.joints[13], tolerance);
    expectSamePosition(v1.rightWrist, v2.joints[19], tolerance);

    kyxBodySkeletonV3 s3;
    ASSERT_EQ(api.GetSkeletonV3(handle, &s3), 0u);
    EXPECT_EQ(s3.jointCount, 70u);
    // Parents are V3 indexes as well: the left wrist hangs from 11 and the right one from 16.
    EXPECT_EQ(s3.joints[19].parent, 11);
    EXPECT_EQ(s3.joints[45].parent, 16);
    kyxBodySkeleton s1;
    ASSERT_EQ(api.GetSkeleton(handle, &s1), 0u);
    EXPECT_EQ(s1.jointCount, 50u);
    EXPECT_EQ(api.DestroyContext(handle), 0u);
  }
}

TEST_F(BodyApiPoses, BeforeAnyInputTheRestSkeletonComesBack) {
  const kyxBodyHandle handle = create(0, 1, 3);
  kyxBodyPoseV2 pose;
  // The request succeeds even without input; only poseValid tells the caller that nothing was
  // solved.
  ASSERT_EQ(api.GetPoseV2(handle, &pose), 0u);
  kyxBodySkeletonV2 skeleton;
  ASSERT_EQ(api.GetSkeletonV2(handle, &skeleton), 0u);
  EXPECT_EQ(pose.poseValid, 0);
  EXPECT_EQ(pose.leftHandState, 0);
  EXPECT_EQ(pose.trackerCategory, 3);
  // A transform is ten floats (position 3, orientation 4, scale 3), hence 40 bytes. Comparing
  // bytes requires the rest joints to come back exactly, with no solving in between.
  for (int k = 0; k < 54; ++k) EXPECT_EQ(std::memcmp(&pose.joints[k], &skeleton.joints[k].transform, 40), 0) << k;
}

TEST_F(BodyApiPoses, HandTrackingOrientationsComeBackUnchangedWithoutSynthesis) {
  for (int32_t system : {0, 1, 2, 3}) {
    const kyxBodyHandle handle = create(0, 1, system);
    ASSERT_EQ(api.SetQuilletSyntheticPoseEnabled(handle, false), 0u);
    const kyxBodyHandTrackingInput in = hands(system);
    settle(handle, 1, in, 10);
    kyxBodyPose pose;
    ASSERT_EQ(api.FeedInput(handle, 1, &in, sizeof in), 0u);
    ASSERT_EQ(api.GetPose(handle, &pose), 0u);
    // The 17 left joints fill entries 16 to 32 and the 17 right ones 33 to 49. The comparison is
    // bit for bit, so even the rounding of a conversion there and back would fail it, in whichever
    // system the caller works.
    EXPECT_EQ(std::memcmp(pose.orientations[16], in.leftJoints, sizeof in.leftJoints), 0) << system;
    EXPECT_EQ(std::memcmp(pose.orientations[33], in.rightJoints, sizeof in.rightJoints), 0) << system;
    // State 2 means the hand came from hand tracking; controller input gives 1 and a lost hand 0.
    EXPECT_EQ(pose.leftHandState, 2);
    EXPECT_EQ(pose.rightHandState, 2);

    // Both hands gone: the hands-lost mode keeps solving from the stored input.
    kyxBodyHandTrackingInput lost = in;
    // The joint flags stay set, so the hand flags alone must bring the states to 0.
    lost.leftHandPresent = lost.rightHandPresent = 0;
    ASSERT_EQ(api.FeedInput(handle, 1, &lost, sizeof lost), 0u);
    kyxBodyPoseV2 v2;
    ASSERT_EQ(api.GetPoseV2(handle, &v2), 0u);
    EXPECT_EQ(v2.leftHandState, 0);
    EXPECT_EQ(v2.rightHandState, 0);
    EXPECT_EQ(v2.poseValid, 1);
    EXPECT_EQ(api.DestroyContext(handle), 0u);
  }
}

TEST_F(BodyApiPoses, ControllerStatesShapeTheHands) {
  const int32_t system = 3;
  const kyxBodyHandle handle = create(0, 1, system);
  ASSERT_EQ(api.SetQuilletSyntheticPoseEnabled(handle, false), 0u);
  kyxBodyThreePointInput in = standing(system);
  in.leftState.analog0 = in.leftState.analog1 = 1.0f;  // a fist
  in.rightState.flag0 = 1;                              // index extended
  // A single feed and request are enough: the controller state must shape the hands in the very
  // first pose, without blending over frames.
  ASSERT_EQ(api.FeedInput(handle, 0, &in, sizeof in), 0u);
  kyxBodyPose pose;
  ASSERT_EQ(api.GetPose(handle, &pose), 0u);
  // Table entry n lands at 15 + n, so entries 1 to 17 cover the left hand's 16 to 32. Entry 0 is
  // not among the joint orientations compared here.
  for (int n = 1; n <= 17; ++n) {
    // The first index picks the hand and the second the hand pose. The table is in its own axes,
    // so the expected value goes through the hand conversion for this system.
    const kyxBodyTransform& fist = quillet::kControllerHandPoses[0][1][static_cast<size_t>(n)];
    const kyxBodyTransform expected = KYXBody::convertHandTransform(fist.position, fist.orientation, system);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pose.orientations[15 + n][i], expected.orientation[i], 1e-5f) << n;
  }
  // For the right hand entry n lands at 32 + n, so only orientations 37 to 39 are checked.
  for (int n = 5; n <= 7; ++n) {
    const kyxBodyTransform& extended = quillet::kControllerHandPoses[1][3][static_cast<size_t>(n)];
    const kyxBodyTransform expected = KYXBody::convertHandTransform(extended.position, extended.orientation, system);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pose.orientations[32 + n][i], expected.orientation[i], 1e-6f) << n;
  }
}

TEST_F(BodyApiPoses, ReconfigureStopsRestartsAndRefusesAnotherTracker) {
  const kyxBodyHandle handle = create(0, 1, 0);
  const kyxBodyThreePointInput in = standing(0);
  settle(handle, 0, in, 5);
  kyxBodyOptions options{};
  // The defaults leave body tracking at type 0, so applying them to a running context stops its
  // tracker, and pose requests then answer 8.
  api.InitBodyOptions(&options);
  EXPECT_EQ(api.Reconfigure(handle, &options), 0u);
  kyxBodyPose pose;
  EXPECT_EQ(api.GetPose(handle, &pose), 8u);
  kyxBodyOptions read{};
  api.GetConfig(handle, &read);
  EXPECT_EQ(read.bodyTrackingType, 0);
  options.bodyTrackingType = 1;
  // The same handle starts tracking again; no new context is needed.
  EXPECT_EQ(api.Reconfigure(handle, &options), 0u);
  EXPECT_EQ(api.GetPose(handle, &pose), 0u);
  // Going from a running type 1 straight to type 2 is refused with 1, unlike stopping or
  // restarting.
  options.bodyTrackingType = 2;
  EXPECT_EQ(api.Reconfigure(handle, &options), 1u);
  options.bodyTrackingType = 1;
  options.coordinateSystem = 3;  // the stored input was in the old system
  EXPECT_EQ(api.Reconfigure(handle, &options), 0u);
  kyxBodyPoseV2 v2;
  ASSERT_EQ(api.GetPoseV2(handle, &v2), 0u);
  // Input kept from before the switch would be read in the wrong axes, so the pose must count as
  // unsolved until new input arrives.
  EXPECT_EQ(v2.poseValid, 0);
  options.coordinateSystem = 9;
  // A system outside the known ones is an invalid parameter, 3.
  EXPECT_EQ(api.Reconfigure(handle, &options), 3u);
}

// Body tracking on without a tracker (type 2): every call that needs the tracker answers
// 8, but the calibration and offset setters, which answer 0 whatever it reports.
TEST_F(BodyApiPoses, TrackingWithoutATrackerAnswersEightButForTheTwoSetters) {
  const kyxBodyHandle handle = create(0, 2);
  const kyxBodyTransform hips{{0.0f, 1.0f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1}};
  kyxBodyPose pose;
  kyxBodyPoseV2 v2;
  kyxBodyPoseV3 v3;
  kyxBodyFullBodyPose full;
  kyxBodySkeleton skeleton;
  kyxBodySkeletonV2 skeletonV2;
  kyxBodySkeletonV3 skeletonV3;
  kyxBodyFullBodySkeleton fullSkeleton;
  // The calls run while this table is being built, and a braced list is evaluated from left to
  // right, so they happen in the order written.
  const std::pair<const char*, kyxBodyStatus> answers[] = {
      {"GetPose", api.GetPose(handle, &pose)},
      {"GetPoseV2", api.GetPoseV2(handle, &v2)},
      {"GetPoseV2Ext", api.GetPoseV2Ext(handle, &v2, 0.02f)},
      {"GetPoseV3", api.GetPoseV3(handle, &v3)},
      {"GetFullBodyPose", api.GetFullBodyPose(handle, &full)},
      {"GetSkeleton", api.GetSkeleton(handle, &skeleton)},
      {"GetSkeletonV2", api.GetSkeletonV2(handle, &skeletonV2)},
      {"GetSkeletonV3", api.GetSkeletonV3(handle, &skeletonV3)},
      {"GetFullBodySkeleton", api.GetFullBodySkeleton(handle, &fullSkeleton)},
      {"SendSignal calibrate", api.SendSignal(handle, kyxBodySignalType_Calibrate, 0, 0)},
      {"RestartTracking", api.RestartTracking(handle)},
      {"EnableHipLock", api.EnableHipLock(handle)},
      {"EnableHipLockWithInput", api.EnableHipLockWithInput(handle, &hips, sizeof hips)},
      {"DisableHipLock", api.DisableHipLock(handle)},
  };
  for (const auto& [call, answer] : answers) EXPECT_EQ(answer, 8u) << call;
  EXPECT_EQ(api.SetCalibration(handle, 1.8f, 1.8f), 0u);
  EXPECT_EQ(api.SetOffset(handle, kyxBodyOffsetKind_LeftController, &hips), 0u);
}

TEST_F(BodyApiPoses, TrackingControlReachesTheTracker) {
  const kyxBodyHandle handle = create(0, 1, 3);
  const kyxBodyTransform hips{{0.0f, 1.0f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1}};
  EXPECT_EQ(api.EnableHipLock(handle), 0u);
  EXPECT_EQ(api.EnableHipLockWithInput(handle, &hips, sizeof hips), 0u);
  EXPECT_EQ(api.DisableHipLock(handle), 0u);
  EXPECT_EQ(api.RestartTracking(handle), 0u);
  EXPECT_EQ(api.SetOffset(handle, 1, &hips), 0u);
  EXPECT_EQ(api.SetOffset(handle, 9, &hips), 0u);
  EXPECT_EQ(api.SetCalibration(handle, 1.8f, 1.8f), 0u);
  kyxBodySkeleton skeleton;
  ASSERT_EQ(api.GetSkeleton(handle, &skeleton), 0u);
  // Reads the calibrated height back through the skeleton, which shows that the setter's value
  // reached the tracker and was not merely accepted.
  EXPECT_NEAR(skeleton.height, 1.8f, 1e-4f);
  // Calibration needs input first.
  EXPECT_EQ(api.SendSignal(handle, 5, 0, 0), 3u);
  EXPECT_EQ(api.SendSignal(handle, 6, 0, 0), 3u);
  // Starts from a value other than the -1 expected, so the call has to write its output even
  // before anything was detected.
  int32_t modality = 5;
  EXPECT_EQ(api.GetModality(handle, &modality), 0u);
  EXPECT_EQ(modality, -1);
  // The V1 request feeds the detector.
  const kyxBodyThreePointInput in = standing(3);
  ASSERT_EQ(api.FeedInput(handle, 0, &in, sizeof in), 0u);
  kyxBodyPose pose;
  ASSERT_EQ(api.GetPose(handle, &pose), 0u);
  EXPECT_EQ(api.GetModality(handle, &modality), 0u);
  EXPECT_EQ(modality, 1);
  // The same signal that answered 3 above succeeds now that input has been stored and solved.
  EXPECT_EQ(api.SendSignal(handle, 5, 0, 0), 0u);
}

// Both lists must have the same length, because only the first one's size is used. crouchedJoints
// always returns the full V2 joint count.
bool sameJoints(const std::vector<kyxBodyTransform>& a, const std::vector<kyxBodyTransform>& b) {
  return std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

TEST_F(BodyApiPoses, SpineLockVariableStartsContextsWithTheHipLock) {
  const auto unlocked = crouchedJoints(nullptr, false);
  const auto locked = crouchedJoints(nullptr, true);
  // Must hold for the rest to mean anything: if the lock changed nothing in this crouch, the
  // comparisons below could not tell the two settings apart.
  EXPECT_FALSE(sameJoints(unlocked, locked));
  EXPECT_TRUE(sameJoints(crouchedJoints("1", false), locked));
  // "01" leaves the lock off, so the variable is not read as a number; changing how it is parsed
  // would break this.
  EXPECT_TRUE(sameJoints(crouchedJoints("01", false), unlocked));
}

TEST_F(BodyApiPoses, SynthesisHidesLostHandsAndLowersTheirWrists) {
  const int32_t system = 3;
  const kyxBodyHandle handle = create(0, 1, system);
  kyxBodyQuilletSyntheticPoseConfig config{};
  // The structure carries its own size, filled in before the call. Reading the configuration first
  // keeps every other setting as it was when only the time step is changed.
  config.size = sizeof config;
  ASSERT_EQ(api.GetQuilletSyntheticPoseConfig(handle, &config), 0u);
  config.fixedTimeStep = 1.0f / 90.0f;  // the requests run faster than real time
  ASSERT_EQ(api.SetQuilletSyntheticPoseConfig(handle, &config), 0u);
  kyxBodyHandTrackingInput in = hands(system);
  in.leftWrist.position[1] = in.rightWrist.position[1] = in.head.position[1] - 0.15f;  // hands raised
  settle(handle, 1, in, 10);
  kyxBodyPose pose;
  ASSERT_EQ(api.GetPose(handle, &pose), 0u);
  EXPECT_EQ(pose.leftHandState, 2);
  EXPECT_EQ(pose.leftHandTracked, 1);
  // Kept from before the loss, to show later that the wrists really started high.
  const float trackedWristHeight = pose.leftWrist.position[1];

  kyxBodyHandTrackingInput lost = in;
  lost.leftHandPresent = lost.rightHandPresent = lost.leftJointsPresent = lost.rightJointsPresent = 0;
  // That is 284 requests, about 3.2 seconds at the fixed step of 1/90 s. With longer hold or fall
  // times this count has to grow too.
  settle(handle, 1, lost, 2 * 90 + 12 + 92);  // past the hold on the last pose and the fall to rest
  ASSERT_EQ(api.GetPose(handle, &pose), 0u);
  EXPECT_EQ(pose.leftHandState, 0);
  EXPECT_EQ(pose.rightHandState, 0);
  EXPECT_EQ(pose.leftHandTracked, 0);
  EXPECT_EQ(pose.poseValid, 1);
  // The wrist began within 0.3 m of the head and must end more than 0.6 m below it, so a wrist
  // that was low all along cannot pass.
  EXPECT_GT(trackedWristHeight, in.head.position[1] - 0.3f);
  EXPECT_LT(pose.leftWrist.position[1], in.head.position[1] - 0.6f);  // below the shoulders
  EXPECT_LT(pose.rightWrist.position[1], in.head.position[1] - 0.6f);
}

}  // namespace
