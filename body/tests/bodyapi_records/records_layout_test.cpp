// The records cross the library boundary byte for byte: their offsets are fixed.
#include "kyxBodyRecords.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Ten floats: three for position, four for orientation and three for scale. The larger records
// below build on this size. A mismatch stops the build, so no test has to run to find it.
static_assert(sizeof(kyxBodyTransform) == 40);
static_assert(sizeof(kyxBodyOptions) == 48);
// Offsets are checked beside the size because swapping two members of equal size would leave
// sizeof unchanged.
static_assert(offsetof(kyxBodyOptions, coordinateSystem) == 8);
static_assert(offsetof(kyxBodyOptions, sampleRate) == 16);
static_assert(offsetof(kyxBodyOptions, bufferSize) == 24);
static_assert(offsetof(kyxBodyOptions, autoCalibration) == 32);
static_assert(offsetof(kyxBodyOptions, configPath) == 40);

static_assert(sizeof(kyxBodyControllerState) == 16);
static_assert(offsetof(kyxBodyControllerState, analog0) == 4);
static_assert(offsetof(kyxBodyControllerState, analog1) == 8);
// The two flags take one byte each at 12 and 13; two bytes of padding round the record up to 16.
static_assert(offsetof(kyxBodyControllerState, flag0) == 12);
static_assert(offsetof(kyxBodyControllerState, flag1) == 13);

static_assert(sizeof(kyxBodyThreePointInput) == 156);
// The head fills bytes 0 to 39. The valid flag at 40 is padded to 44, then come two transforms of
// 40 bytes (84, 124) and two controller states of 16 (140, 156).
static_assert(offsetof(kyxBodyThreePointInput, headValid) == 40);
static_assert(offsetof(kyxBodyThreePointInput, leftController) == 44);
static_assert(offsetof(kyxBodyThreePointInput, rightController) == 84);
static_assert(offsetof(kyxBodyThreePointInput, leftState) == 124);
static_assert(offsetof(kyxBodyThreePointInput, rightState) == 140);

static_assert(sizeof(kyxBodyHandTrackingInput) == 676);
static_assert(offsetof(kyxBodyHandTrackingInput, leftWrist) == 44);
static_assert(offsetof(kyxBodyHandTrackingInput, rightWrist) == 84);
// Each hand has 17 quaternions of 16 bytes, 272 in all, so the right joints start at 124 + 272 =
// 396 and end at 668.
static_assert(offsetof(kyxBodyHandTrackingInput, leftJoints) == 124);
static_assert(offsetof(kyxBodyHandTrackingInput, rightJoints) == 396);
// Four one-byte flags fill 668 to 671, which leaves handScale aligned at 672 without padding.
static_assert(offsetof(kyxBodyHandTrackingInput, leftHandPresent) == 668);
static_assert(offsetof(kyxBodyHandTrackingInput, rightJointsPresent) == 671);
static_assert(offsetof(kyxBodyHandTrackingInput, handScale) == 672);

static_assert(sizeof(kyxBodyPose) == 948);
static_assert(offsetof(kyxBodyPose, hipsOffset) == 120);
// From 132 to 932 there are 800 bytes, room for 50 quaternions, the joint count of the V1
// skeleton.
static_assert(offsetof(kyxBodyPose, orientations) == 132);
static_assert(offsetof(kyxBodyPose, trackerState) == 932);
static_assert(offsetof(kyxBodyPose, leftHandTracked) == 936);
// Byte 939 after this flag is padding, since the hand states need four-byte alignment.
static_assert(offsetof(kyxBodyPose, poseValid) == 938);
static_assert(offsetof(kyxBodyPose, leftHandState) == 940);
static_assert(offsetof(kyxBodyPose, rightHandState) == 944);

static_assert(sizeof(kyxBodyPoseV2) == 2184);
// 54 transforms of 40 bytes make 2160. The status block behind them is 24 bytes long, and the
// full-body and V3 poses end in a block of the same size.
static_assert(offsetof(kyxBodyPoseV2, poseValid) == 2160);
static_assert(offsetof(kyxBodyPoseV2, trackerQuality) == 2164);
static_assert(offsetof(kyxBodyPoseV2, trackerCategory) == 2168);
static_assert(offsetof(kyxBodyPoseV2, trackerState) == 2180);

static_assert(sizeof(kyxBodyFullBodyPose) == 2424);
// 60 transforms of 40 bytes, then the 24-byte status block: 2400 + 24 = 2424.
static_assert(offsetof(kyxBodyFullBodyPose, poseValid) == 2400);
static_assert(offsetof(kyxBodyFullBodyPose, trackerState) == 2420);

// The two byte flags after the transform are padded from 42 to 44, which sets the stride of the V3
// joint array: 70 * 44 = 3080.
static_assert(sizeof(kyxBodyPoseJoint) == 44);
static_assert(offsetof(kyxBodyPoseJoint, tracked) == 40);
static_assert(offsetof(kyxBodyPoseJoint, valid) == 41);
static_assert(sizeof(kyxBodyPoseV3) == 3104);
static_assert(offsetof(kyxBodyPoseV3, poseValid) == 3080);
static_assert(offsetof(kyxBodyPoseV3, trackerQuality) == 3084);
static_assert(offsetof(kyxBodyPoseV3, leftHandState) == 3092);
static_assert(offsetof(kyxBodyPoseV3, trackerState) == 3100);

static_assert(sizeof(kyxBodySkeletonJoint) == 48);
// The first eight bytes hold the joint's numbers, so 50 joints of 48 bytes put jointCount at 2400.
static_assert(offsetof(kyxBodySkeletonJoint, transform) == 8);
static_assert(sizeof(kyxBodySkeleton) == 2416);
static_assert(offsetof(kyxBodySkeleton, jointCount) == 2400);
static_assert(offsetof(kyxBodySkeleton, height) == 2408);
static_assert(offsetof(kyxBodySkeleton, armSpan) == 2412);
// The other skeletons carry no height or arm span: joints times 48 plus eight bytes, so 54 joints
// give 2592 + 8 = 2600.
static_assert(sizeof(kyxBodySkeletonV2) == 2600);
static_assert(offsetof(kyxBodySkeletonV2, jointCount) == 2592);
static_assert(sizeof(kyxBodyFullBodySkeleton) == 2888);
static_assert(offsetof(kyxBodyFullBodySkeleton, jointCount) == 2880);
static_assert(sizeof(kyxBodySkeletonV3) == 3368);
static_assert(offsetof(kyxBodySkeletonV3, jointCount) == 3360);

static_assert(sizeof(kyxBodyQuilletSyntheticPoseConfig) == 88);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, predictLostHands) == 4);
// Neighbouring byte flags share a word; padding follows up to the next four-byte member at 8. The
// pair at 32 and 33 does the same before 36.
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, extrapolateLostHands) == 5);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, poseHistoryLength) == 8);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, predictionThreshold) == 12);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, maxExtrapolationAge) == 16);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, filterControllerHands) == 20);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, reserved2) == 24);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, measurementSetting) == 28);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, handFlagsEnabled) == 32);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, handRotationsEnabled) == 33);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, fixedTimeStep) == 36);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, controllerFilter) == 40);
// The filter block ahead of this member takes 20 bytes, from 40 to 60.
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, handTimerDurationA) == 60);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, handTimerDurationB) == 64);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, reachScale) == 68);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, handNearFactor) == 72);
static_assert(offsetof(kyxBodyQuilletSyntheticPoseConfig, controllerFarFactor) == 84);

}  // namespace
