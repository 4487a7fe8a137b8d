/*
 * Feeds small host hand records to a custom hand pose layer and checks its result codes, log texts
 * and output poses. HostHand builds the skeleton and pose records, resolve gives the layer its
 * hierarchy, and evaluate runs it once and returns the pose. Order matters: the hierarchy must
 * come before the skeleton, and the skeleton before the pose. The last test also shows that a
 * stored pose and wrist offset survive a change of hierarchy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "log_capture.h"
#include "retarget_rigs.h"
#include "animation/layers/custom_hand_pose_layer.h"

namespace {

using animation::CustomHandPoseLayer;
using animation_test::HierarchyOnlyResolver;
using animation_test::retargetRig;

// The glm constructor takes w first while the host record stores x, y, z, w, so the default of 1,
// 0, 0, 0 is the identity and the parts are reordered here.
kyxAvatar2Transform hostTransform(float x, float y, float z, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
  return {{x, y, z}, {rotation.x, rotation.y, rotation.z, rotation.w}, {1, 1, 1}};
}

// A host hand: a wrist of the given type with one finger of type finger.
struct HostHand {
  // skeleton and pose hold raw pointers into this object's own vectors. Change elements in place
  // without resizing, and do not copy a HostHand: the copy would still point into the original.
  explicit HostHand(std::int32_t wristType = 23, std::int32_t fingerType = 44) {
    joints = {{wristType, -1, {}}, {fingerType, 0, {}}};
    rest = {hostTransform(0, 0, 0), hostTransform(-0.1f, 0, 0)};
    posed = {hostTransform(0, 0, 0), hostTransform(-0.1f, 0, 0, glm::angleAxis(0.6f, glm::vec3(0, 0, 1)))};
    skeleton = {2, {0, 0, 1}, joints.data(), {2, 0, rest.data(), {1, 1}}};
    pose = {2, 0, posed.data(), {1, 1}};
  }
  std::vector<kyxAvatar2TrackingJoint> joints;
  std::vector<kyxAvatar2Transform> rest;
  std::vector<kyxAvatar2Transform> posed;
  kyxAvatar2TrackingSkeleton skeleton;
  kyxAvatar2TrackingPose pose;
};

void resolve(CustomHandPoseLayer& layer, const std::shared_ptr<animation::Hierarchy>& rig) {
  layer.setAssetResolver(std::make_shared<HierarchyOnlyResolver>(rig));
}

// The output starts as a fresh pose, so its set mask shows just what this one evaluation marked.
animation::Pose evaluate(CustomHandPoseLayer& layer, const std::shared_ptr<animation::Hierarchy>& rig) {
  animation::PosePool pool(rig);
  animation::Pose out(rig);
  layer.evaluate(nullptr, out, *rig->defaultPose, pool);
  return out;
}

TEST(CustomHandPoseLayer, RefusesCallsOutOfOrderAndBadRecords) {
  LogCapture log;
  CustomHandPoseLayer layer(1, 400);
  HostHand hand;
  EXPECT_EQ(layer.setSkeleton(hand.skeleton), kyxAvatar2Result_Unsupported);
  EXPECT_EQ(layer.setWristOffset(math::Transform::identity()), kyxAvatar2Result_NotInitialized);
  resolve(layer, retargetRig());
  EXPECT_EQ(layer.setPose(hand.pose), kyxAvatar2Result_Unsupported);

  HostHand badParent;
  badParent.joints[1].parentIndex = 1;
  EXPECT_EQ(layer.setSkeleton(badParent.skeleton), kyxAvatar2Result_BadParameter);
  HostHand noWrist(3, 44);
  EXPECT_EQ(layer.setSkeleton(noWrist.skeleton), kyxAvatar2Result_BadParameter);
  ASSERT_EQ(layer.setSkeleton(hand.skeleton), kyxAvatar2Result_Success);
  HostHand badPose;
  badPose.pose.state = 2;
  EXPECT_EQ(layer.setPose(badPose.pose), kyxAvatar2Result_BadParameter);
  // State goes back to 0 so that the next refusal can come only from the rotation: a w of 2 gives
  // a quaternion far from unit length.
  badPose.pose.state = 0;
  badPose.posed[1].orientation.w = 2.0f;
  EXPECT_EQ(layer.setPose(badPose.pose), kyxAvatar2Result_BadParameter);

  auto noWristRig = retargetRig("no wrist");
  // With type 23 mapped to -1 the hierarchy is present but the wrist lookup finds nothing, so the
  // result is Unknown and not NotInitialized.
  noWristRig->indexer.setRetargetJointIndex(-1, 23);
  CustomHandPoseLayer lost(1, 400);
  resolve(lost, noWristRig);
  EXPECT_EQ(lost.setWristOffset(math::Transform::identity()), kyxAvatar2Result_Unknown);

  std::vector<std::string> expected;
  for (const char* text : {"Hierarchy must be defined before setting skeleton",
                           "Hand skeleton must be defined before setting a custom hand pose",
                           "Attempting to set invalid skeleton",
                           "Skeleton must have wrist bone defined to set custom hand pose",
                           "Attempting to set invalid pose", "Attempting to set invalid pose",
                           "Failed to find wrist in animation hierarchy"})
    expected.push_back(std::string("CustomHandPoseLayer::") + text);
  // The whole list is compared, so an extra, missing or reordered error fails too. The invalid
  // pose text stands twice because the bad state and the bad rotation each log it.
  EXPECT_EQ(log.texts(logger::Level::Error), expected);
  EXPECT_EQ(log.texts(logger::Level::Warn),
            (std::vector<std::string>{"CustomHandPoseLayer::setWristOffset can't be called before hierarchy has loaded"}));
}

TEST(CustomHandPoseLayer, DrivesTheFingersOfItsSideOnly) {
  auto rig = retargetRig();
  CustomHandPoseLayer layer(1, 400);
  resolve(layer, rig);
  EXPECT_EQ(layer.jointMask(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(evaluate(layer, rig).setMask.jointMask, std::vector<std::uint8_t>(9, 0)) << "nothing before a pose";

  HostHand leftWristOnly(19, 44);
  ASSERT_EQ(layer.setSkeleton(leftWristOnly.skeleton), kyxAvatar2Result_Success)
      << "either wrist type is accepted on either side";
  ASSERT_EQ(layer.setPose(leftWristOnly.pose), kyxAvatar2Result_Success);
  const animation::Pose out = evaluate(layer, rig);
  EXPECT_EQ(out.setMask.jointMask, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(out.setMask.floatMask, std::vector<std::uint8_t>{1}) << "float channels come at their defaults";
  // A quaternion and its negation are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(out.jointTransforms[8].rotation, glm::angleAxis(0.6f, glm::vec3(0, 0, 1)))), 1.0f,
              1e-5f);

  layer.clear();
  EXPECT_EQ(evaluate(layer, rig).setMask.jointMask, std::vector<std::uint8_t>(9, 0));
  EXPECT_EQ(layer.wristJoint(), -1);
}

TEST(CustomHandPoseLayer, OnlyATrackerTargetWristReceivesTheOffset) {
  const glm::quat turn = glm::angleAxis(0.4f, glm::vec3(1, 0, 0));
  math::Transform offset = math::Transform::identity();
  offset.rotation = turn;
  offset.translation = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);

  auto tracked = retargetRig("tracked", {"RightHandTracker_tgt"});
  CustomHandPoseLayer layer(1, 400);
  resolve(layer, tracked);
  HostHand hand;
  ASSERT_EQ(layer.setSkeleton(hand.skeleton), kyxAvatar2Result_Success);
  ASSERT_EQ(layer.setWristOffset(offset), kyxAvatar2Result_Success);
  EXPECT_EQ(layer.wristJoint(), 9);
  ASSERT_EQ(layer.setPose(hand.pose), kyxAvatar2Result_Success);
  const animation::Pose out = evaluate(layer, tracked);
  EXPECT_EQ(out.setMask.jointMask[9], 1) << "the tracker target counts as driven";
  EXPECT_FLOAT_EQ(out.jointTransforms[9].translation.z, 0.3f);
  // This quaternion has w 0 and y 1, a half turn about Y. It stands to the right of the offset's
  // turn, so it applies first, and swapping the factors would change the result.
  const glm::quat halfTurnAboutY = turn * glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_NEAR(std::abs(glm::dot(out.jointTransforms[9].rotation, halfTurnAboutY)), 1.0f, 1e-5f);

  // A new hierarchy: the wrist is looked up again, not kept at the old index.
  auto moved = retargetRig("moved", {"spare", "RightHandTracker_tgt"});
  // Only the resolver changes here. With a spare joint ahead of it, the tracker target sits at 10,
  // one past its old index.
  resolve(layer, moved);
  EXPECT_EQ(layer.wristJoint(), 10);
  EXPECT_EQ(evaluate(layer, moved).setMask.jointMask[10], 1) << "the stored pose and offset are applied again";

  auto plain = retargetRig("plain");
  CustomHandPoseLayer byType(1, 400);
  resolve(byType, plain);
  ASSERT_EQ(byType.setSkeleton(hand.skeleton), kyxAvatar2Result_Success);
  ASSERT_EQ(byType.setWristOffset(offset), kyxAvatar2Result_Success);
  // Index 7 is found through the wrist's joint type, as this rig was given no tracker joint.
  // Setting the offset still succeeds, but evaluation leaves the joint unset.
  EXPECT_EQ(byType.wristJoint(), 7);
  ASSERT_EQ(byType.setPose(hand.pose), kyxAvatar2Result_Success);
  EXPECT_EQ(evaluate(byType, plain).setMask.jointMask[7], 0) << "a wrist found by type never takes the offset";
}

}  // namespace
