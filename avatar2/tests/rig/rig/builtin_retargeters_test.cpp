/*
 * Tests the retargeters that are constructed directly from two hierarchies instead of from a graph
 * definition. Small hand-built skeletons stand in for the body and the avatar, and
 * getRtRigHierarchy supplies the runtime rig between them. The tests count the commands a
 * constructor produced, or compare output poses in character space, or inspect the additive
 * alignment and its reference pose.
 */
#include <gtest/gtest.h>

#include "animation/pose_operations.h"
#include "log_capture.h"
#include "rig_fixtures.h"
#include "rig/rig_graph_retargeter.h"
#include "animation/layers/retarget_layer.h"

namespace {

using namespace rig_test;

// Offsets are local to the parent, so Head, 0.7 above Hips at 1, stands 1.7 high. Head is joint 2,
// an index the wrist test uses directly, so the joint order matters.
std::shared_ptr<animation::Hierarchy> bodyRig() {
  return animation::Hierarchy::create("body", 1, {"Root", "Hips", "Head", "LeftArmUpper", "RightArmUpper"}, {},
                                      {-1, 0, 1, 1, 1},
                                      {at(0, 0, 0), at(0, 1, 0), at(0, 0.7f, 0), at(0.2f, 0.5f, 0), at(-0.2f, 0.5f, 0)},
                                      animation::PoseSpace::Local);
}

// Names, parents and rest offsets are parallel lists, so the optional right wrist is appended to
// all three. Both wrists hang from Spine_jnt, joint 1.
std::shared_ptr<animation::Hierarchy> avatarRig(bool withRightWrist) {
  std::vector<std::string> names{"Root_jnt", "Spine_jnt", "LeftHandWrist_jnt"};
  std::vector<std::int32_t> parents{-1, 0, 1};
  std::vector<math::Transform> rest{at(0, 0, 0), at(0, 1.2f, 0), at(0.6f, 0.2f, 0)};
  if (withRightWrist) {
    names.emplace_back("RightHandWrist_jnt");
    parents.push_back(1);
    rest.push_back(at(-0.6f, 0.2f, 0));
  }
  return animation::Hierarchy::create("avatar", 1, std::move(names), {}, std::move(parents), std::move(rest),
                                      animation::PoseSpace::Local);
}

// Setup is all or nothing: with one wrist missing the retargeter holds no commands at all, rather
// than two of the three.
TEST(BuiltinRetargeters, RuntimeRigToAvatarNeedsAllThreeJoints) {
  const auto rig = animation::getRtRigHierarchy();
  const auto partial = avatarRig(false);
  const auto full = avatarRig(true);
  EXPECT_TRUE(runtime_rig::RuntimeRigToAvatarRetargeter(*rig, *partial, nullptr).commands().empty());
  EXPECT_EQ(runtime_rig::RuntimeRigToAvatarRetargeter(*rig, *full, nullptr).commands().size(), 3u);
}

TEST(BuiltinRetargeters, BodyHeadDrivesBothRuntimeRigWrists) {
  const auto body = bodyRig();
  const auto rig = animation::getRtRigHierarchy();
  runtime_rig::BodyToRuntimeRigRetarget retargeter(*body, *rig, nullptr);
  ASSERT_EQ(retargeter.commands().size(), 3u);
  const std::int32_t wrists[] = {rig->findJointIndex("RTRig_L_Wrist"), rig->findJointIndex("RTRig_R_Wrist")};
  animation::Pose in(body);
  in.copyFrom(*body->defaultPose);
  animation::Pose rest(rig);
  // The unshifted pose is the baseline, so the wrists' own offset from the head cancels out and
  // the check concerns movement alone.
  retargeter.retarget(in, rest);
  const glm::vec3 shift(0.1f, -0.2f, 0.3f);
  // The shift is local to Hips but is checked in character space; the two agree because nothing
  // above Head is turned in this rest pose.
  in.jointTransforms[2].translation += glm::vec4(shift, 0.0f);
  animation::Pose moved(rig);
  retargeter.retarget(in, moved);
  for (std::int32_t wrist : wrists) {
    const glm::vec3 before = position(animation::getCharacterSpaceJointTransform(rest, wrist));
    const glm::vec3 after = position(animation::getCharacterSpaceJointTransform(moved, wrist));
    EXPECT_NEAR(glm::length(after - before - shift), 0.0f, 1e-4f) << wrist;
  }
}

TEST(BuiltinRetargeters, AlignmentIsAnAdditiveAgainstTheReference) {
  const auto body = bodyRig();
  const auto rig = animation::getRtRigHierarchy();
  runtime_rig::BodyRTAlignmentGraph graph(*body, *rig, nullptr);
  const auto alignment = graph.computeAlignment();
  ASSERT_NE(alignment, nullptr);
  EXPECT_TRUE(alignment->additive);
  const math::Transform& root = alignment->jointTransforms[0];
  // An additive pose holds differences, so an identity rotation and zero translation mean the root
  // needs no correction against the reference.
  EXPECT_TRUE(sameRotation(root.rotation, glm::quat(1, 0, 0, 0)));
  EXPECT_NEAR(glm::length(position(root)), 0.0f, 1e-6f);
  for (const math::Transform& joint : alignment->jointTransforms) EXPECT_TRUE(finite(joint));
}

TEST(BuiltinRetargeters, TheHeightOffsetScalesTheAlignmentReferenceRootByTheRatio) {
  const auto body = bodyRig();
  const auto rig = animation::getRtRigHierarchy();
  const std::shared_ptr<animation::Pose> offset = animation::heightOffsetPose(*rig, 1.25f);
  ASSERT_TRUE(offset->additive) << "an offset the additive blend takes";
  // The capture has to start before the graph is built, since the blend that could log the message
  // happens during construction.
  LogCapture log;
  runtime_rig::BodyRTAlignmentGraph graph(*body, *rig, offset);
  EXPECT_FALSE(log.contains("Right pose must be additive for blending"));
  const glm::vec4 restScale = rig->defaultPose->jointTransforms[0].scale;
  const glm::vec4 scale = graph.referencePose().jointTransforms[0].scale;
  // The offset multiplies the rest scale, so a root scale of 1 would become 1.25. The loop after
  // it requires the other joints' scales to be untouched, exactly.
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(scale[axis], restScale[axis] * 1.25f, 1e-6f) << axis;
  for (std::size_t j = 1; j < rig->parents.size(); ++j)
    EXPECT_EQ(graph.referencePose().jointTransforms[j].scale, rig->defaultPose->jointTransforms[j].scale) << j;
  const auto alignment = graph.computeAlignment();
  ASSERT_NE(alignment, nullptr);
  EXPECT_TRUE(alignment->additive);
}

}  // namespace
