/*
 * Checks joints whose rotation is derived from other joints: twist shared along a bone, twist
 * moved to another joint, and a blend of two joints. The first tests build one record from a
 * definition and apply it straight to a pose; the later ones let a layer resolve a list of
 * definitions and evaluate it from an input pose into an output. A record reads and writes the
 * pose in place, so their order matters. Flags decide which joints take part and which are
 * reported as set.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/procedural_joint.h"
#include "animation/layers/procedural_joint_layer.h"
#include "retarget_rigs.h"
#include "assets/animation_items.h"
#include "test_rigs.h"

namespace {

using animation::ProceduralJoint;
using animation_test::at;

constexpr float kDegree = 3.14159265f / 180.0f;

// root -> upper -> {driver at 0.3, t1 at 0.1, t2 at 0.2}, root -> other.
std::shared_ptr<animation::Hierarchy> armRig() {
  // The tests use bare indices in this order: 2 is the driver, 3 and 4 are t1 and t2, 5 is other.
  // The parent list must be changed along with the names.
  return animation::Hierarchy::create("arm", 1, {"root", "upper", "driver", "t1", "t2", "other"}, {},
                                      {-1, 0, 1, 1, 1, 0},
                                      {at(0, 0, 0), at(0, 1, 0), at(0.3f, 0, 0), at(0.1f, 0, 0), at(0.2f, 0, 0),
                                       at(0, 0, 1)},
                                      animation::PoseSpace::Local);
}

// For a turn about x the quaternion holds sin and cos of half the angle in x and w. At 90 degrees
// both are 0.7071, atan2 gives 45, and doubling restores 90.
float angleAboutX(const glm::quat& q) { return 2.0f * std::atan2(q.x, q.w) / kDegree; }

struct ProceduralJoints : ::testing::Test {
  ProceduralJoints() {
    pose.resetToDefault();
    // All six flags are set, so a test can switch off just the joint it is about.
    pose.setMask.jointMask.assign(6, 1);
  }
  // Declared before the pose, whose initializer reads it.
  std::shared_ptr<animation::Hierarchy> rig = armRig();
  animation::Pose pose{rig};
};

TEST_F(ProceduralJoints, TwistDistributionSharesTheDriversTwistAlongTheBone) {
  // The axis has length 2 on purpose: the angles below come out right only if it is normalized.
  auto joint = ProceduralJoint::build(animation::TwistDistributionDef{"driver", {2, 0, 0}, {"t1", "t2"}}, *rig);
  ASSERT_TRUE(joint);
  const auto& record = std::get<animation::TwistDistributionJoint>(joint->record());
  // The ratio is the distance along the bone over the driver's: 0.1 / 0.3 is a third and 0.2 / 0.3
  // two thirds, so 90 degrees of twist give 30 and 60.
  EXPECT_NEAR(record.twistJoints[0].ratio, 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(record.twistJoints[1].ratio, 2.0f / 3.0f, 1e-6f);
  pose.jointTransforms[2].rotation = glm::angleAxis(90.0f * kDegree, glm::vec3(1, 0, 0));
  // Cleared so that the check below proves that apply raises the flags of the joints it writes.
  pose.setMask.jointMask[3] = pose.setMask.jointMask[4] = 0;
  joint->apply(pose);
  EXPECT_NEAR(angleAboutX(pose.jointTransforms[3].rotation), 30.0f, 1e-3f);
  EXPECT_NEAR(angleAboutX(pose.jointTransforms[4].rotation), 60.0f, 1e-3f);
  EXPECT_NEAR(pose.jointTransforms[3].translation.x, 0.1f, 1e-6f);
  EXPECT_NEAR(pose.jointTransforms[4].translation.x, 0.2f, 1e-6f);
  EXPECT_TRUE(pose.setMask.jointMask[3] && pose.setMask.jointMask[4]);

  std::vector<std::uint8_t> mask(6, 0);
  joint->markJoints(mask);
  // Only the driver is marked: these are the joints a record needs as input, not those it writes.
  EXPECT_EQ(mask, (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}));
}

TEST_F(ProceduralJoints, BuildsNothingForAMissingJointOrAZeroAxis) {
  // One unknown name rejects the whole definition, although t1 by itself would be usable.
  EXPECT_FALSE(ProceduralJoint::build(animation::TwistDistributionDef{"driver", {1, 0, 0}, {"t1", "gone"}}, *rig));
  EXPECT_FALSE(ProceduralJoint::build(animation::TwistDistributionDef{"driver", {0, 0, 0}, {"t1"}}, *rig));
  EXPECT_FALSE(ProceduralJoint::build(animation::TwistTransferDef{"driver", "t1", {0, 0, 0}}, *rig));
  EXPECT_FALSE(ProceduralJoint::build(animation::BlendJointDef{"driver", "t1", "gone", 0.5f}, *rig));
}

TEST_F(ProceduralJoints, TwistTransferMovesOnlyTheTwistAboutTheAxis) {
  auto joint = ProceduralJoint::build(animation::TwistTransferDef{"driver", "t1", {1, 0, 0}}, *rig);
  ASSERT_TRUE(joint);
  // A turn about y has no part about x, so nothing may move: the driver keeps its swing and t1
  // stays at the identity. The absolute dot product is used because q and -q are the same
  // rotation.
  const glm::quat swing = glm::angleAxis(40.0f * kDegree, glm::vec3(0, 1, 0));
  pose.jointTransforms[2].rotation = swing;
  joint->apply(pose);
  EXPECT_NEAR(std::fabs(glm::dot(pose.jointTransforms[2].rotation, swing)), 1.0f, 1e-6f);
  EXPECT_NEAR(pose.jointTransforms[3].rotation.w, 1.0f, 1e-6f);

  pose.jointTransforms[2].rotation = glm::angleAxis(50.0f * kDegree, glm::vec3(1, 0, 0));
  joint->apply(pose);
  // The twist is moved, not copied. All 50 degrees were about the axis, so the driver is left at
  // the identity.
  EXPECT_NEAR(pose.jointTransforms[2].rotation.w, 1.0f, 1e-6f);
  EXPECT_NEAR(angleAboutX(pose.jointTransforms[3].rotation), 50.0f, 1e-3f);
}

TEST_F(ProceduralJoints, BlendJointFollowsATurnedJointByItsWeight) {
  auto atRest = ProceduralJoint::build(animation::BlendJointDef{"driver", "t1", "other", 0.3f}, *rig);
  ASSERT_TRUE(atRest);
  atRest->apply(pose);
  EXPECT_NEAR(pose.jointTransforms[3].rotation.w, 1.0f, 1e-6f);  // a and c at rest: b's local rotation is the identity

  pose.jointTransforms[5].rotation = glm::angleAxis(60.0f * kDegree, glm::vec3(1, 0, 0));
  atRest->apply(pose);
  // The weight 0.3 belongs to the driver, which is at rest, and the remaining 0.7 to the turned
  // joint: 0.3 * 0 + 0.7 * 60 = 42 degrees.
  EXPECT_NEAR(angleAboutX(pose.jointTransforms[3].rotation), 60.0f * 0.7f, 1e-3f);
  pose.setMask.jointMask[5] = 0;
  // Put back to the identity first, since the 42 degrees of the previous call would hide whether
  // this one wrote anything.
  pose.jointTransforms[3].rotation = glm::quat(1, 0, 0, 0);
  atRest->apply(pose);  // c not set: nothing happens
  // Compared exactly, because a joint that isn't touched has no rounding.
  EXPECT_EQ(pose.jointTransforms[3].rotation.w, 1.0f);
}

TEST_F(ProceduralJoints, TheLayerAppliesTheRigsJointsToThePoseBelowIt) {
  auto definitions = std::make_shared<animation::ProceduralJointDefinitions>();
  definitions->list = {animation::TwistDistributionDef{"driver", {1, 0, 0}, {"t1", "t2"}},
                       animation::TwistTransferDef{"missing", "other", {1, 0, 0}},
                       animation::TwistTransferDef{"upper", "other", {0, 0, 0}}};
  const asset::ProceduralJointsItem item(definitions, 7, "arm");
  animation::ProceduralJointLayer layer(1000);
  layer.setAssetResolver(std::make_shared<animation_test::HierarchyOnlyResolver>(rig, &item));
  ASSERT_EQ(layer.joints().size(), 1u) << "a missing joint or a zero axis gives no record";
  // The definitions that gave no record add nothing to the input mask either, so upper and other
  // stay unmarked.
  EXPECT_EQ(layer.inputMask(), (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}));

  pose.jointTransforms[2].rotation = glm::angleAxis(90.0f * kDegree, glm::vec3(1, 0, 0));
  pose.jointTransforms[5].translation.z = 4.0f;
  animation::PosePool pool(rig);
  animation::Pose out(rig);
  layer.evaluate(nullptr, out, pose, pool);
  EXPECT_NEAR(angleAboutX(out.jointTransforms[3].rotation), 30.0f, 1e-3f);
  EXPECT_NEAR(angleAboutX(out.jointTransforms[4].rotation), 60.0f, 1e-3f);
  EXPECT_NEAR(out.jointTransforms[4].translation.x, 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(out.jointTransforms[5].translation.z, 4.0f) << "the other joints pass through";

  // Joint 5 shows that value and flag part ways: its translation of 4 was carried over, yet its
  // flag is 0. A consumer that goes by the flags will ignore it.
  EXPECT_EQ(out.setMask.jointMask, (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 0}))
      << "only the joints the records involve";

  // Losing the definitions empties the records but leaves the input mask from before, so the layer
  // doesn't go back to passing all flags as a new one does.
  layer.setAssetResolver(std::make_shared<animation_test::HierarchyOnlyResolver>(rig));
  EXPECT_TRUE(layer.joints().empty()) << "assets without procedural joints";
  layer.evaluate(nullptr, out, pose, pool);
  EXPECT_EQ(out.setMask.jointMask, (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}))
      << "then only the input's joints of the last mask pass";
}

TEST_F(ProceduralJoints, TheLayerPassesItsInputUntilItFindsDefinitions) {
  animation::ProceduralJointLayer layer(1000);
  animation::PosePool pool(rig);
  animation::Pose out(rig);
  pose.jointTransforms[5].translation.z = 4.0f;
  // No definitions have been seen yet, so there is no mask to apply and the input's flags pass
  // unchanged.
  layer.setAssetResolver(std::make_shared<animation_test::HierarchyOnlyResolver>(rig));
  layer.evaluate(nullptr, out, pose, pool);
  EXPECT_EQ(out.setMask.jointMask, pose.setMask.jointMask);
  EXPECT_FLOAT_EQ(out.jointTransforms[5].translation.z, 4.0f);

  auto definitions = std::make_shared<animation::ProceduralJointDefinitions>();
  // A list from which nothing can be built differs from having no list: the mask now exists but is
  // empty, so the output has no joint set.
  definitions->list = {animation::TwistTransferDef{"missing", "other", {1, 0, 0}}};
  const asset::ProceduralJointsItem item(definitions, 7, "arm");
  layer.setAssetResolver(std::make_shared<animation_test::HierarchyOnlyResolver>(rig, &item));
  layer.evaluate(nullptr, out, pose, pool);
  EXPECT_EQ(out.setMask.jointMask, std::vector<std::uint8_t>(6, 0)) << "definitions, none buildable";
}

TEST_F(ProceduralJoints, LaterDefinitionsSeeTheResultsOfEarlierOnes) {
  // The driver's twist goes to t1, and the twist t1 just received goes on to t2.
  auto definitions = std::make_shared<animation::ProceduralJointDefinitions>();
  // The list order carries the result. In reverse, t1 would hand on nothing, then receive the
  // driver's 40 degrees and keep them, leaving t2 at 0.
  definitions->list = {animation::TwistTransferDef{"driver", "t1", {1, 0, 0}},
                       animation::TwistTransferDef{"t1", "t2", {1, 0, 0}}};
  const asset::ProceduralJointsItem item(definitions, 7, "arm");
  animation::ProceduralJointLayer layer(1000);
  layer.setAssetResolver(std::make_shared<animation_test::HierarchyOnlyResolver>(rig, &item));
  ASSERT_EQ(layer.joints().size(), 2u);
  pose.jointTransforms[2].rotation = glm::angleAxis(40.0f * kDegree, glm::vec3(1, 0, 0));
  animation::PosePool pool(rig);
  animation::Pose out(rig);
  layer.evaluate(nullptr, out, pose, pool);
  EXPECT_NEAR(angleAboutX(out.jointTransforms[2].rotation), 0.0f, 1e-3f);
  EXPECT_NEAR(angleAboutX(out.jointTransforms[3].rotation), 0.0f, 1e-3f) << "t1 passed on what it received";
  EXPECT_NEAR(angleAboutX(out.jointTransforms[4].rotation), 40.0f, 1e-3f);
}

}  // namespace
