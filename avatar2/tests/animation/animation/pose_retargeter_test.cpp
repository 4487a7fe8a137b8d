/*
 * Exercises the transfer of a pose from one skeleton to another, and the hand scaling that goes
 * with it. Joints are paired by retarget type, each pair carries a rotation correction for
 * differing rest poses and axes, and the result is written as local transforms. Since the local
 * values of two rigs need not match, the tests convert both poses to character space before
 * comparing rotations. The hand tests work on the default pose and need no retargeter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/pose_retargeter.h"
#include "retarget_rigs.h"
#include "animation/layers/retarget_layer.h"

namespace {

using animation::Pose;
using animation_test::at;
using animation_test::near;
using animation_test::retargetRig;

// q and -q are the same turn, hence the absolute value. The dot product is the cosine of half the
// angle between the two, so 1 within 1e-5 still admits about half a degree.
float rotationDot(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)); }

// The rest pose of the rig with every mapped joint turned and the hips moved.
Pose movedPose(const std::shared_ptr<animation::Hierarchy>& rig) {
  Pose pose(rig);
  pose.copyFrom(*rig->defaultPose);
  // Assigned after the copy, so the pose refers to this rig whatever the copy brought along.
  pose.hierarchy = rig;
  pose.jointTransforms[1].translation = glm::vec4(0.2f, 0.9f, -0.1f, 1.0f);
  pose.jointTransforms[1].rotation = math::quatFromEuler(0.1f, 0.4f, 0.0f);
  pose.jointTransforms[3].rotation = math::quatFromEuler(0.0f, -0.3f, 0.2f);
  pose.jointTransforms[4].rotation = math::quatFromEuler(0.5f, 0.0f, 0.1f);
  pose.jointTransforms[5].rotation = math::quatFromEuler(0.0f, 0.0f, 0.7f);
  return pose;
}

TEST(PoseRetargeter, MapsAHierarchyOntoItselfExactly) {
  auto rig = retargetRig();
  animation::PoseRetargeter retargeter(*rig, *rig);
  // Eight pairs for nine joints: the spine, joint 2, has no type. It still counts as affected,
  // because its parent moves and it must be written with its default local transform.
  ASSERT_EQ(retargeter.pairs().size(), 8u);
  for (const auto& pair : retargeter.pairs()) {
    // Equal rest poses and axes leave nothing to correct, so each pair's correction is the
    // identity.
    EXPECT_NEAR(rotationDot(pair.rotationCorrection, glm::quat(1, 0, 0, 0)), 1.0f, 1e-5f) << pair.targetJoint;
    EXPECT_EQ(pair.copyTranslation, pair.targetJoint < 2);
  }
  EXPECT_EQ(retargeter.affectedJoints(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

  const Pose source = movedPose(rig);
  // Kept to show at the end that converting the source to character space did not write into the
  // caller's pose.
  const Pose before = source;
  Pose target(rig);
  ASSERT_TRUE(retargeter.retarget(source, target));
  EXPECT_EQ(target.space, animation::PoseSpace::Local);
  for (std::size_t j = 0; j < 9; ++j) {
    EXPECT_EQ(target.setMask.jointMask[j], 1) << j;
    const math::Transform s = animation::getCharacterSpaceJointTransform(source, static_cast<std::int32_t>(j));
    const math::Transform t = animation::getCharacterSpaceJointTransform(target, static_cast<std::int32_t>(j));
    EXPECT_NEAR(rotationDot(s.rotation, t.rotation), 1.0f, 1e-5f) << j;
  }
  for (std::int32_t j : {0, 1}) {
    EXPECT_TRUE(near(animation::getCharacterSpaceJointTransform(source, j),
                     animation::getCharacterSpaceJointTransform(target, j)))
        << "the root and hips also take the position: " << j;
  }
  EXPECT_TRUE(near(target.jointTransforms[2], rig->defaultPose->jointTransforms[2]))
      << "the unmapped spine keeps its default local transform";
  EXPECT_EQ(target.setMask.floatMask[0], 1);
  EXPECT_FLOAT_EQ(target.floatValues[0], rig->defaultPose->floatValues[0]);
  for (std::size_t j = 0; j < 9; ++j)
    EXPECT_TRUE(near(source.jointTransforms[j], before.jointTransforms[j])) << "the local source stays as it was";
}

TEST(PoseRetargeter, RefusesATargetPoseOfAnotherHierarchyObject) {
  auto rig = retargetRig();
  // The twin is built in the same way but is another object, and the retargeter accepts only poses
  // of the very hierarchy it was made for.
  auto twin = retargetRig();
  animation::PoseRetargeter retargeter(*rig, *rig);
  Pose target(twin);
  // The marker value and the clear mask bit show that the refusal comes before any write.
  target.jointTransforms[3].translation.x = 7.0f;
  EXPECT_FALSE(retargeter.retarget(movedPose(rig), target));
  EXPECT_EQ(target.jointTransforms[3].translation.x, 7.0f);
  EXPECT_EQ(target.setMask.jointMask[3], 0);
}

TEST(PoseRetargeter, CorrectsForDifferentRestPosesAndAxes) {
  auto source = retargetRig("tracking");
  auto target = retargetRig("avatar");
  // Moves the target's reference axis onto x. The quarter turn about y used in the expectation
  // carries z onto x.
  target->referenceAxis[0] = 1.0f;
  target->referenceAxis[2] = 0.0f;
  animation::PoseRetargeter retargeter(*source, *target);
  Pose in = movedPose(source);
  Pose out(target);
  ASSERT_TRUE(retargeter.retarget(in, out));
  // A mapped joint gets Y[s] * conj(restS[s]) * align * restT[t] in character space.
  const glm::quat align = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
  for (std::int32_t j : {3, 5}) {
    const glm::quat y = animation::getCharacterSpaceJointTransform(in, j).rotation;
    // One rest rotation serves for both rigs, since they come from the same builder and differ in
    // name and axis only. If their rest poses ever differ, the last factor must come from the
    // target.
    const glm::quat rest = animation::getCharacterSpaceJointTransform(*source->defaultPose, j).rotation;
    const glm::quat expected = y * glm::conjugate(rest) * align * rest;
    EXPECT_NEAR(rotationDot(animation::getCharacterSpaceJointTransform(out, j).rotation, expected), 1.0f, 1e-5f) << j;
  }
}

TEST(PoseRetargeter, TheFirstOfTwoTypesOnOneTargetJointHoldsAndLaterPairsStillApply) {
  auto source = retargetRig("tracking", {"chin"});
  // The added chin, joint 9, supplies type 16 in the source, while in the target both 15 and 16
  // lead to joint 3. Two pairs therefore compete for the target head.
  source->indexer.setRetargetJointIndex(9, 16);
  auto target = retargetRig("avatar");
  target->indexer.setRetargetJointIndex(3, 16);  // the head maps types 15 and 16
  animation::PoseRetargeter retargeter(*source, *target);
  Pose in(source);
  in.copyFrom(*source->defaultPose);
  in.hierarchy = source;
  in.jointTransforms[3].rotation = math::quatFromEuler(0.3f, 0.0f, 0.0f);
  // The chin is turned far from the head, by 1.2 about y against 0.3 about x, so a head driven by
  // the wrong pair would show clearly.
  in.jointTransforms[9].rotation = math::quatFromEuler(0.0f, 1.2f, 0.0f);
  in.jointTransforms[8].rotation = math::quatFromEuler(0.0f, 0.0f, 0.9f);
  Pose out(target);
  ASSERT_TRUE(retargeter.retarget(in, out));
  EXPECT_NEAR(rotationDot(animation::getCharacterSpaceJointTransform(out, 3).rotation,
                          animation::getCharacterSpaceJointTransform(in, 3).rotation),
              1.0f, 1e-5f)
      << "the head follows type 15";
  EXPECT_NEAR(rotationDot(animation::getCharacterSpaceJointTransform(out, 8).rotation,
                          animation::getCharacterSpaceJointTransform(in, 8).rotation),
              1.0f, 1e-5f)
      << "the right finger, after the head in joint order, is still mapped";
}

TEST(HandReproportioning, ScalesTheWristAndSpreadsItsJoints) {
  auto rig = retargetRig();
  // Each set holds the wrist itself followed by the joints below it, and an index of -1 gives no
  // set.
  animation::HandJointSets hands{animation::collectHandJoints(*rig, 4), animation::collectHandJoints(*rig, 7)};
  ASSERT_TRUE(hands[0]);
  EXPECT_EQ(hands[0]->joints, (std::vector<std::int32_t>{4, 5, 6}));
  EXPECT_EQ(hands[1]->joints, (std::vector<std::int32_t>{7, 8}));
  EXPECT_FALSE(animation::collectHandJoints(*rig, -1));

  struct Case {
    const char* name;
    float scales[2];
    std::uint8_t flags[2];
    float wristScale[2];
  };
  // The wrist takes three quarters of the change: 1.5 gives 1 + 0.75 * 0.5 = 1.375, and 0.5 gives
  // 1 - 0.75 * 0.5 = 0.625.
  const Case cases[] = {
      {"scale 1.5 on both", {1.5f, 1.5f}, {0, 0}, {1.375f, 1.375f}},
      {"scale 1 changes nothing", {1.0f, 1.0f}, {0, 0}, {1.0f, 1.0f}},
      {"a flagged hand is left", {1.5f, 0.5f}, {1, 0}, {1.0f, 0.625f}},
  };
  for (const Case& c : cases) {
    Pose out(rig);
    out.copyFrom(*rig->defaultPose);
    // Value initialisation zeroes the whole state, so the two flags set below are the only input
    // from it.
    kyxAvatar2TrackingState tracking{};
    tracking.controllerActive[0] = c.flags[0];
    tracking.controllerActive[1] = c.flags[1];
    animation::reproportionHands(hands, tracking, c.scales, out);
    for (std::size_t h = 0; h < 2; ++h) {
      const auto& hand = *hands[h];
      EXPECT_FLOAT_EQ(out.jointTransforms[static_cast<std::size_t>(hand.wrist)].scale.x, c.wristScale[h]) << c.name;
      // The rest of the scale goes into the joint offsets: 1.5 / 1.375 is about 1.09 and 0.5 /
      // 0.625 is 0.8. Wrist scale times factor gives the requested scale again. The wrist is in
      // the joint list, so its own offset is scaled too.
      const float factor = c.flags[h] != 0 ? 1.0f : c.scales[h] / c.wristScale[h];
      for (std::int32_t j : hand.joints) {
        EXPECT_FLOAT_EQ(out.jointTransforms[static_cast<std::size_t>(j)].translation.x,
                        rig->defaultPose->jointTransforms[static_cast<std::size_t>(j)].translation.x * factor)
            << c.name << " joint " << j;
      }
    }
    EXPECT_TRUE(near(out.jointTransforms[3], rig->defaultPose->jointTransforms[3])) << c.name;
  }
}

TEST(HandReproportioning, TheHeightRatioIsOneWithoutAHead) {
  auto tall = retargetRig("tall");
  auto small = retargetRig("small");
  EXPECT_FLOAT_EQ(animation::headHeightRatio(*tall, *small), 1.0f);
  // Lowering the hips to 0.5 takes the head from about 1.65 to 1.15. The ratio is the second rig's
  // height over the first's, so about 0.70.
  small->defaultPose->jointTransforms[1].translation.y = 0.5f;
  EXPECT_NEAR(animation::headHeightRatio(*tall, *small), (0.8f + 0.4f * std::cos(0.5f)) / (1.3f + 0.4f * std::cos(0.5f)), 1e-5f);
  // Assigning joint -1 clears the mapping for type 15. Without a head there is no height to
  // compare, and the ratio falls back to 1.
  small->indexer.setRetargetJointIndex(-1, 15);
  EXPECT_FLOAT_EQ(animation::headHeightRatio(*tall, *small), 1.0f);
}

}  // namespace
