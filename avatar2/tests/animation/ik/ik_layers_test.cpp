/*
 * Checks IK layers from targets to written pose on the test humanoid. The first two tests hand a
 * layer three tracker targets, evaluate it over the rest pose and read the joints back in
 * character space; the last steps a layer that has no tracking data. Targets start where the
 * tracker joints rest, so a shift of the left hand is the one thing that asks for movement. The
 * set masks tell which joints a layer claims, and part layers are stacked by passing one layer's
 * output to the next as input.
 */
#include <gtest/gtest.h>

#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/pose_pool.h"
#include "animation/ik/ik_layers.h"
#include "ik_test_rig.h"

namespace {

// The IK layers over the test humanoid, with targets where its tracker joints rest.
struct IkLayers : ::testing::Test {
  IkLayers() {
    joints.resolve(*rig);
    rest.resetToDefault();
  }
  math::Transform restOf(std::int32_t joint) const { return animation::getCharacterSpaceJointTransform(rest, joint); }
  // The shift moves the tracker but keeps its rotation, so the wrist, at a fixed offset from the
  // tracker, has to move by the same vector. The added w of 0 leaves the translation's fourth
  // component as it was.
  void targetRest(animation::IkLayer& layer, const glm::vec3& leftHandShift = glm::vec3(0.0f)) {
    math::Transform left = restOf(joints.leftHandTarget);
    left.translation += glm::vec4(leftHandShift, 0.0f);
    layer.setTargets(restOf(joints.headTarget), left, restOf(joints.rightHandTarget));
  }
  std::size_t setJoints(const animation::Pose& pose) const {
    return static_cast<std::size_t>(std::count(pose.setMask.jointMask.begin(), pose.setMask.jointMask.end(), 1));
  }
  glm::vec3 solved(const animation::Pose& pose, std::int32_t joint) const {
    return glm::vec3(animation::getCharacterSpaceJointTransform(pose, joint).translation);
  }

  // Stays the first member: the poses and the pool below are built from it, and members initialise
  // in declaration order.
  std::shared_ptr<animation::Hierarchy> rig = animation_test::ikRig();
  animation::IkJointIndices joints;
  animation::Pose rest{rig};
  animation::Pose out{rig};
  animation::PosePool pool{rig};
};

TEST_F(IkLayers, ThreePointLayerPutsTheHandOnItsTarget) {
  animation::SimpleThreePointIk layer(0, rig, joints);
  // From the upper arm's rest point the wrist target is (0.43, -0.25, 0.2), about 0.536 away,
  // while the arm is 0.53 long. A rigid arm on an unmoved shoulder would miss by some 6 mm, more
  // than the tolerance below.
  const glm::vec3 shift(-0.1f, -0.25f, 0.2f);
  targetRest(layer, shift);
  layer.evaluate(nullptr, out, rest, pool);
  // This is the whole rig: 9 joints from the root to the head tracker and 24 on each side.
  EXPECT_EQ(setJoints(out), 57u);
  EXPECT_TRUE(std::none_of(out.setMask.floatMask.begin(), out.setMask.floatMask.end(), [](auto b) { return b; }));
  const glm::vec3 wanted = glm::vec3(restOf(joints.leftArm.end).translation) + shift;
  EXPECT_NEAR(glm::length(solved(out, joints.leftArm.end) - wanted), 0.0f, 1e-3f);
  // The untouched head and right hand stay where they rest.
  EXPECT_NEAR(glm::length(solved(out, joints.head) - glm::vec3(restOf(joints.head).translation)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(solved(out, joints.rightArm.end) - glm::vec3(restOf(joints.rightArm.end).translation)), 0.0f,
              1e-3f);
  EXPECT_NEAR(solved(out, joints.root).y, 0.0f, 1e-6f);  // the root keeps its height
}

TEST_F(IkLayers, PartLayersWriteOnlyTheirJoints) {
  animation::HeadSpineIkLayer spine(0, rig, joints);
  targetRest(spine);
  spine.evaluate(nullptr, out, rest, pool);
  EXPECT_EQ(setJoints(out), 8u);
  for (std::int32_t joint : {joints.root, joints.hips, joints.chest, joints.neck, joints.head, joints.spine[0]})
    EXPECT_TRUE(out.setMask.jointMask[static_cast<std::size_t>(joint)]) << joint;

  animation::ArmIkLayer arm(1, rig, joints, 0);
  const glm::vec3 shift(0.05f, -0.2f, 0.15f);
  targetRest(arm, shift);
  animation::Pose armOut{rig};
  // The arm is solved over the spine layer's output, not over the rest pose, so its chest is the
  // one the spine left.
  arm.evaluate(nullptr, armOut, out, pool);
  EXPECT_EQ(setJoints(armOut), 12u);  // shoulder, upper, lower, wrist, both parts and six twists
  EXPECT_TRUE(armOut.setMask.jointMask[static_cast<std::size_t>(joints.leftShoulder)]);
  EXPECT_FALSE(armOut.setMask.jointMask[static_cast<std::size_t>(joints.rightArm.end)]);
  // Over the spine result, the arm's wrist reaches the shifted target.
  animation::Pose combined{rig};
  // The full spine result goes in first and the arm's 12 joints on top; the other way round the
  // copy would wipe out the arm.
  combined.copyFrom(out);
  combined.overlaySetEntries(armOut);
  const glm::vec3 wanted = glm::vec3(restOf(joints.leftArm.end).translation) + shift;
  EXPECT_NEAR(glm::length(solved(combined, joints.leftArm.end) - wanted), 0.0f, 1e-3f);
}

TEST_F(IkLayers, AvatarLayerWithoutTrackingDataAimsAtIdentities) {
  animation::SimpleAvatarIkLayer layer(0, rig, joints, nullptr);
  // A zero scale tells a target that was never set from a real one, which the step then turns into
  // an identity of scale 1.
  for (const math::Transform& target : layer.targets()) EXPECT_EQ(target.scale.x, 0.0f);  // never set yet
  layer.step(0.016f);
  for (const math::Transform& target : layer.targets()) {
    EXPECT_TRUE(animation_test::near(target, math::Transform{}, 1e-7f));
  }
}

}  // namespace
