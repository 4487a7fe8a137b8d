/*
 * Checks how tracker joints and calibration data become the pose and skeleton records of the API.
 * Made-up joints from fillJoints or numberedPoseV2 go through the writers and builders, and the
 * tests rebuild the expected result by composing children onto parents or by repeating the
 * interpolation. The records differ in joint numbering and in whether a joint is relative to its
 * parent, so index tables such as kV1BodyJoints and kV2Hands link one layout to another.
 */
#include "bodyapi/arm_aiming.h"
#include "bodyapi/coordinate_conversion.h"
#include "bodyapi/joint_numberings.h"
#include "bodyapi/record_assembly.h"
#include "bodyapi/skeleton_builders.h"

#include "pose_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace KYXBody;
using bodyapitest::expectNear;
using bodyapitest::expectSameRotation;
using bodyapitest::expectSameTransform;

// A body whose joints stand apart and turn a little each, so that every relation shows.
void fillJoints(KYXBodyTracking::OutputJoint* joints) {
  for (int k = 0; k < kBodyJointCount; ++k) {
    // Height grows by 5 with each joint, so no two joints coincide and every direction between
    // them is defined.
    const float f = static_cast<float>(k);
    const Quat q = bodyapitest::normalized({0.05f * f, std::sin(f), 0.1f, 1.0f + 0.1f * f});
    joints[k] = {{3.0f * f - 20.0f, 10.0f + 5.0f * f, std::cos(f) * 4.0f}, {q.x, q.y, q.z, q.w}, 2};
  }
}

KYXBodyTracking::BodyCalibInfo calibration() {
  KYXBodyTracking::BodyCalibInfo info{};
  // Centimetres, whatever system the records are built in; the V1 skeleton reports them in metres,
  // 169.95 as 1.6995.
  info.wingspan = 169.95f;
  info.userHeight = 165.0f;
  fillJoints(info.restPose);
  return info;
}

TEST(RecordAssembly, V1OrientationsRecomposeToTheTrackerJoints) {
  KYXBodyTracking::OutputJoint joints[kBodyJointCount];
  fillJoints(joints);
  for (int32_t system : {0, 3}) {
    float local[kV1BodyJointCount][4];
    writeV1Orientations(joints, system, local);
    Quat global[kV1BodyJointCount];
    for (int k = 0; k < kV1BodyJointCount; ++k) {
      const Quat own{local[k][0], local[k][1], local[k][2], local[k][3]};
      const int parent = kV1Parents[static_cast<size_t>(k)];
      // V1 orientations are relative to the parent, so the global one is the product down the
      // chain. This relies on each parent having a lower number than its child, or global[parent]
      // would be read before it is set.
      global[k] = parent < 0 ? own : multiply(global[parent], own);
      const auto& joint = joints[kV1BodyJoints[static_cast<size_t>(k)]];
      expectSameRotation(global[k], orientationOf(fromTrackerJoint(joint.position, joint.orientation, system)), 1e-5f);
    }
  }
}

kyxBodyPoseV2 numberedPoseV2(int32_t leftState, int32_t rightState) {
  kyxBodyPoseV2 v2{};
  for (int k = 0; k < kV2JointCount; ++k) {
    // Joint k sits at (k, 2k, -k), so its position tells which V2 joint a V3 slot was filled from.
    const float f = static_cast<float>(k);
    v2.joints[k] = makeTransform({f, 2.0f * f, -f}, bodyapitest::normalized({0.01f * f, 0.2f, 0.0f, 1.0f}));
  }
  v2.poseValid = 1;
  v2.trackerQuality = 0.75f;
  v2.trackerCategory = 2;
  v2.leftHandState = leftState;
  v2.rightHandState = rightState;
  v2.trackerState = 9;
  return v2;
}

TEST(RecordAssembly, PoseV3MovesV2JointsAndDerivesTheRest) {
  const kyxBodyPoseV2 v2 = numberedPoseV2(kyxBodyHandState_HandTracking, kyxBodyHandState_Controller);
  const kyxBodyPoseV3 v3 = repackPoseV3(v2);
  EXPECT_EQ(v3.poseValid, 1);
  EXPECT_EQ(v3.trackerQuality, 0.75f);
  EXPECT_EQ(v3.trackerCategory, 2);
  EXPECT_EQ(v3.leftHandState, 2);
  EXPECT_EQ(v3.rightHandState, 1);
  EXPECT_EQ(v3.trackerState, 9);
  struct Moved {
    int v3, v2;
  };
  // The thumb metacarpal carries V2's thumb metacarpal, never the trapezium.
  const Moved moved[] = {{0, 0}, {12, 12}, {13, 14}, {17, 18}, {19, 13}, {45, 19}, {20, 21}, {22, 23},
                         {25, 24}, {42, 36}, {46, 38}, {51, 41}, {68, 53}};
  for (const Moved& m : moved) {
    // A bytewise comparison demands a plain copy: any recomputation that changed a single bit
    // would fail here.
    EXPECT_EQ(std::memcmp(&v3.joints[m.v3].transform, &v2.joints[m.v2], sizeof(kyxBodyTransform)), 0) << m.v3;
  }
  for (int side = 0; side < 2; ++side) {
    // The right hand repeats the left hand's order at a fixed distance, so wrist 19 becomes 45 and
    // one set of formulas serves both sides.
    const int o = side * kV3HandStride;
    const Vec3 w = positionOf(v3.joints[19 + o].transform);
    auto p = [&](int k) { return positionOf(v3.joints[k + o].transform); };
    // Tips lie half a segment beyond the distal joint.
    for (int distal : {22, 27, 32, 37, 42}) {
      // With the previous joint at 0 and the distal one at 2 along a line, the tip lands at 3. It
      // also takes over the distal joint's rotation.
      expectNear(p(distal + 1), p(distal) + 0.5f * (p(distal) - p(distal - 1)), 1e-4f);
      expectSameRotation(orientationOf(v3.joints[distal + 1 + o].transform), orientationOf(v3.joints[distal + o].transform), 1e-6f);
    }
    expectNear(p(18), w + 0.5f * (p(30) - w), 1e-4f);
    // This weighs the wrist 0.3, joint 25 0.2 and joint 20 0.5. On the left these carry V2 joints
    // 13, 24 and 21, so x is 0.3 * 13 + 0.2 * 24 + 0.5 * 21 = 19.2.
    expectNear(p(24), 0.5f * ((w + 0.4f * (p(25) - w)) + p(20)), 1e-4f);
    expectNear(p(34), 0.5f * ((w + 0.4f * (p(35) - w)) + p(39)), 1e-4f);
    const Vec3 middle = 0.5f * (p(20) + p(39));
    // Joint 29 lies midway between joints 20 and 39 in x and z, but its height is drawn halfway
    // towards joint 30.
    expectNear(p(29), {middle.x, 0.5f * (middle.y + p(30).y), middle.z}, 1e-4f);
    for (int derived : {18, 24, 29, 34}) {
      // Joints made up by interpolation have no rotation of their own and take the wrist's.
      expectSameRotation(orientationOf(v3.joints[derived + o].transform), orientationOf(v3.joints[19 + o].transform), 1e-6f);
    }
  }
}

TEST(RecordAssembly, PoseV3ClearsTrackedBytesOfAnUntrackedSide) {
  const kyxBodyPoseV3 v3 = repackPoseV3(numberedPoseV2(kyxBodyHandState_NotTracked, kyxBodyHandState_Controller));
  for (int k = 0; k < kV3JointCount; ++k) {
    // The left side is two separate ranges, arm 8 to 12 and hand 18 to 43. Losing it clears the
    // tracked byte there, while valid stays 1 for every joint.
    const bool leftArmOrHand = (k >= 8 && k <= 12) || (k >= 18 && k <= 43);
    EXPECT_EQ(v3.joints[k].valid, 1) << k;
    EXPECT_EQ(v3.joints[k].tracked, leftArmOrHand ? 0 : 1) << k;
  }
}

TEST(RecordAssembly, HandJointsComposeOntoTheirParents) {
  kyxBodyTransform globals[kV2JointCount];
  for (auto& g : globals) g = identityTransform();
  // A turn of 45 degrees about y on a wrist away from the origin makes a wrong composition order
  // visible. It has to be in place before composeHandJoints, which builds the fingers on it.
  globals[13] = makeTransform({10.0f, 100.0f, 5.0f}, bodyapitest::normalized({0.0f, 0.3826834f, 0.0f, 0.9238795f}));
  HandLocals locals;
  // The bound is inclusive because hand joints count from 1 and entry 0 exists besides them.
  for (int n = 0; n <= kHandJointCount; ++n) locals[static_cast<size_t>(n)] = handRestLocal(0, n, 0, 1.0f);
  composeHandJoints(globals, kV2Hands, 0, locals);
  // Index distal (number 7) = wrist * proximal * intermediate * distal.
  const kyxBodyTransform expected =
      composeTransforms(composeTransforms(composeTransforms(globals[13], locals[5]), locals[6]), locals[7]);
  expectSameTransform(globals[handJointIndex(kV2Hands, 0, 7)], expected, 1e-4f);
}

TEST(Skeletons, V1LocalsComposeToTheV2AndFullBodyPositions) {
  const auto info = calibration();
  kyxBodySkeleton v1;
  kyxBodySkeletonV2 v2;
  kyxBodyFullBodySkeleton full;
  buildSkeleton(info, 0, 1.0f, v1);
  buildSkeletonV2(info, 0, 1.0f, v2);
  buildFullBodySkeleton(info, 0, 1.0f, full);
  EXPECT_EQ(v1.jointCount, 50u);
  EXPECT_EQ(v2.jointCount, 54u);
  EXPECT_EQ(full.jointCount, 60u);
  // Height and arm span come out in metres even for system 0, whose positions are in centimetres.
  EXPECT_FLOAT_EQ(v1.height, 1.65f);
  EXPECT_FLOAT_EQ(v1.armSpan, 1.6995f);
  EXPECT_EQ(v1.joints[0].transform.position[1], 0.0f);  // the root stands on the ground
  kyxBodyTransform global[kV1BodyJointCount];
  for (int k = 0; k < kV1BodyJointCount; ++k) {
    EXPECT_EQ(v1.joints[k].index, k);
    EXPECT_EQ(v1.joints[k].parent, kV1Parents[static_cast<size_t>(k)]);
    // The root is taken as it stands; the others are offsets from a parent already composed in an
    // earlier pass.
    global[k] = k == 0 ? v1.joints[0].transform : composeTransforms(global[v1.joints[k].parent], v1.joints[k].transform);
    const int body = kV1BodyJoints[static_cast<size_t>(k)];
    // The same body number addresses the full-body and the V2 skeleton, so one lookup serves both
    // comparisons.
    expectNear(positionOf(global[k]), positionOf(full.joints[body].transform), 1e-3f);
    expectNear(positionOf(global[k]), positionOf(v2.joints[body].transform), 1e-3f);
  }
  // Hand joints: V1 keeps them relative, V2 and the full body compose them onto the wrists.
  for (int n = 1; n <= kHandJointCount; ++n) {
    const auto& local = v1.joints[handJointIndex(kV1Hands, 1, n)];
    EXPECT_EQ(local.parent, handJointIndex(kV1Hands, 1, kHandParents[static_cast<size_t>(n)]));
    const auto& composed = full.joints[handJointIndex(kFullBodyHands, 1, n)];
    // The parent here is a number in the full-body record, so it indexes full.joints, whereas the
    // local offset comes from V1.
    expectSameTransform(composed.transform,
                        composeTransforms(full.joints[composed.parent].transform, local.transform), 1e-4f);
  }
}

TEST(Skeletons, FixedTablesReplaceBodyOrientations) {
  const auto info = calibration();
  kyxBodySkeletonV2 internal, halfTurn;
  buildSkeletonV2(info, 0, 1.0f, internal);
  buildSkeletonV2(info, 3, 1.0f, halfTurn);
  for (int k = 0; k < 20; ++k) {
    // A converted orientation differs between systems 0 and 3, so equal bytes show that a fixed
    // value was written. Joints 9, 12, 15 and 18 are the ones that still follow the conversion.
    const bool fixed = k != 9 && k != 12 && k != 15 && k != 18;
    const bool same = std::memcmp(internal.joints[k].transform.orientation, halfTurn.joints[k].transform.orientation,
                                  sizeof(float) * 4) == 0;
    EXPECT_EQ(same, fixed) << k;
  }
  kyxBodySkeleton v1;
  buildSkeleton(info, 3, 1.0f, v1);
  EXPECT_FLOAT_EQ(v1.joints[8].transform.orientation[0], -0.1770846f);
  EXPECT_FLOAT_EQ(v1.joints[15].transform.orientation[3], 0.7007181f);
}

TEST(Skeletons, V3WristsSkipTheTwistJointsAndHandsScale) {
  const auto info = calibration();
  kyxBodySkeletonV3 v3;
  buildSkeletonV3(info, 3, 1.0f, v3);
  EXPECT_EQ(v3.jointCount, 70u);
  EXPECT_EQ(v3.joints[19].parent, 11);
  EXPECT_EQ(v3.joints[45].parent, 16);
  // Joints 18 and 44 hang from a wrist with a higher number, so V3 joints can't be composed in a
  // single pass in index order as V1 joints can.
  EXPECT_EQ(v3.joints[18].parent, 19);
  EXPECT_EQ(v3.joints[44].parent, 45);
  EXPECT_EQ(v3.joints[0].parent, -1);
  for (int k = 0; k < 70; ++k) EXPECT_EQ(v3.joints[k].index, k);
  kyxBodySkeletonV2 v2;
  buildSkeletonV2(info, 3, 1.0f, v2);
  EXPECT_EQ(std::memcmp(&v3.joints[20].transform, &v2.joints[21].transform, sizeof(kyxBodyTransform)), 0);

  kyxBodySkeleton small;
  buildSkeleton(info, 3, 0.5f, small);
  kyxBodySkeleton normal;
  buildSkeleton(info, 3, 1.0f, normal);
  // V1 offsets are relative to the parent, so half the hand scale halves the value directly, with
  // no wrist position mixed in.
  EXPECT_FLOAT_EQ(small.joints[20].transform.position[0], 0.5f * normal.joints[20].transform.position[0]);
}

TEST(ArmAiming, BonesPointAtTheirNextJoint) {
  KYXBodyTracking::BodyPoseOutput pose{};
  fillJoints(pose.joints);
  aimQuorvexArms(pose);
  struct Aim {
    int joint, target;
    float axis;
  };
  // Each aim skips one number, for example 8 points at 10 and not at 9. The bone axis is +x for
  // the first pair and -x for the second, so the two sides mirror each other.
  for (const Aim& a : {Aim{8, 10, 1.0f}, Aim{11, 13, 1.0f}, Aim{14, 16, -1.0f}, Aim{17, 19, -1.0f}}) {
    const auto& j = pose.joints[a.joint];
    const auto& t = pose.joints[a.target];
    const Quat q{j.orientation[0], j.orientation[1], j.orientation[2], j.orientation[3]};
    const Vec3 d = Vec3{t.position[0], t.position[1], t.position[2]} - Vec3{j.position[0], j.position[1], j.position[2]};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    expectNear(rotate(q, {a.axis, 0.0f, 0.0f}), (1.0f / length) * d, 1e-4f);
  }
}

}  // namespace
