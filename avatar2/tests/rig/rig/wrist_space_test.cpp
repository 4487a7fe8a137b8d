/*
 * Checks the switch that lets a wrist follow other spaces (root, its own parent, chest, head) by
 * weights read from the pose's float channels. The tests run it in its working order:
 * updateWeights turns channels into weights, record takes the wrist's place in the spaces, and
 * apply puts the wrist back after the pose has changed. The fixture supplies the runtime rig's
 * hierarchy and a pose at rest.
 */
#include <gtest/gtest.h>

#include "animation/pose_operations.h"
#include "rig_fixtures.h"
#include "rig/wrist_space_switch.h"

namespace {

using namespace rig_test;
using runtime_rig::WristSpaceSwitch;

// Members are initialised in the order they are declared, and both wrist and pose read rig, so rig
// has to stay first.
class WristSpaceTest : public ::testing::Test {
 protected:
  std::shared_ptr<animation::Hierarchy> rig = animation::getRtRigHierarchy();
  std::int32_t wrist = rig->findJointIndex("RTRig_L_Wrist");
  animation::Pose pose = restPose();

  animation::Pose restPose() const {
    animation::Pose rest(rig);
    rest.copyFrom(*rig->defaultPose);
    return rest;
  }
  // The index found goes straight into floatValues without a check, so the names must be channels
  // of this rig.
  void setChannels(const std::vector<std::pair<const char*, float>>& values) {
    for (const auto& [name, value] : values) pose.floatValues[static_cast<std::size_t>(rig->findFloatIndex(name))] = value;
  }
  // Entry 0 of wrists() is the left wrist, the one the space_wrist_L channels drive. The weights
  // come in item order: root, FK, chest, head.
  std::vector<float> leftWeights(const WristSpaceSwitch& wristSwitch) const {
    std::vector<float> weights;
    for (const auto& item : wristSwitch.wrists()[0].items) weights.push_back(item.weight);
    return weights;
  }
};

TEST_F(WristSpaceTest, OtherSkeletonsAreLeftAlone) {
  const auto other = chainRig();
  WristSpaceSwitch wristSwitch(*other, *other);
  EXPECT_TRUE(wristSwitch.wrists().empty());
}

TEST_F(WristSpaceTest, SetsUpBothWristsWithTheirFourSpaces) {
  WristSpaceSwitch wristSwitch(*rig, *rig);
  ASSERT_EQ(wristSwitch.wrists().size(), 2u);
  const auto& items = wristSwitch.wrists()[0].items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].targets.size(), 1u);  // root
  // The FK space is the wrist's own parent joint, which is why following it changes nothing in the
  // forearm test below.
  EXPECT_EQ(items[1].targets[0].spaceJoint, rig->parents[static_cast<std::size_t>(wrist)]);
  EXPECT_EQ(items[2].targets.size(), rig->namedTransforms.size());  // every volume
  EXPECT_EQ(items[3].targets[0].spaceJoint, rig->findJointIndex("RTRig_Head"));
}

// With no channel set, FK takes the full weight. Chest at 0.3 comes out as 0.6 with 0.4 left to
// FK, so a weight is a share of the total and not the raw channel. Root at -2 counts as 0, and
// head at 2 is held to 1 and leaves FK nothing.
TEST_F(WristSpaceTest, WeightsAreClampedAndNormalised) {
  WristSpaceSwitch wristSwitch(*rig, *rig);
  // Channels in table order: root, FK, chest, head.
  const struct {
    std::vector<std::pair<const char*, float>> channels;
    std::vector<float> weights;
  } cases[] = {
      {{}, {0, 1, 0, 0}},
      {{{"space_wrist_L_chest", 0.3f}}, {0, 0.4f, 0.6f, 0}},
      {{{"space_wrist_L_root", -2.0f}, {"space_wrist_L_head", 2.0f}}, {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    // Going back to rest clears the channels of the previous case, which would otherwise add to
    // this one.
    pose = restPose();
    setChannels(c.channels);
    wristSwitch.updateWeights(pose);
    const auto weights = leftWeights(wristSwitch);
    for (std::size_t i = 0; i < weights.size(); ++i) EXPECT_NEAR(weights[i], c.weights[i], 1e-6f) << i;
  }
}

TEST_F(WristSpaceTest, ForearmSpaceKeepsTheWristAsItIs) {
  WristSpaceSwitch wristSwitch(*rig, *rig);
  // A turn away from rest makes sure the wrist is kept as posed and not reset to its default.
  pose.jointTransforms[static_cast<std::size_t>(wrist)].rotation = aroundY(0.4f);
  const math::Transform before = pose.jointTransforms[static_cast<std::size_t>(wrist)];
  wristSwitch.updateWeights(pose);
  wristSwitch.record(pose);
  wristSwitch.apply(pose);
  EXPECT_TRUE(near(pose.jointTransforms[static_cast<std::size_t>(wrist)], before));
}

TEST_F(WristSpaceTest, AHandOnTheChestStaysThereWhenTheArmLengthens) {
  WristSpaceSwitch wristSwitch(*rig, *rig);
  setChannels({{"space_wrist_L_chest", 1.0f}});
  const std::int32_t chest = rig->findJointIndex("RTRig_Chest");
  // Gives the wrist as seen from the chest, so the same measure can be taken before and after the
  // arm changes.
  const auto chestToWrist = [&](const animation::Pose& p) {
    return animation::getCharacterSpaceJointTransform(p, chest)
        .inverseTimes(animation::getCharacterSpaceJointTransform(p, wrist));
  };
  const math::Transform onChest = chestToWrist(pose);
  wristSwitch.updateWeights(pose);
  // Recording has to come before the arm is changed, since apply works towards the place recorded
  // here.
  wristSwitch.record(pose);
  // A longer upper arm and a turned shoulder move the forearm away from the chest.
  const std::int32_t shoulder = rig->findJointIndex("RTRig_L_Shoulder");
  // Only x, y and z are scaled; w stays as it was.
  pose.jointTransforms[static_cast<std::size_t>(wrist)].translation *= glm::vec4(1.2f, 1.2f, 1.2f, 1.0f);
  pose.jointTransforms[static_cast<std::size_t>(shoulder)].rotation =
      math::quatMultiply(aroundY(0.3f), pose.jointTransforms[static_cast<std::size_t>(shoulder)].rotation);
  // Proves that the change really moved the hand off the chest. Without it the test would also
  // pass if apply did nothing.
  ASSERT_FALSE(near(chestToWrist(pose), onChest, 1e-3f));
  wristSwitch.apply(pose);
  const math::Transform after = chestToWrist(pose);
  EXPECT_NEAR(glm::length(position(after) - position(onChest)), 0.0f, 2e-3f);
  EXPECT_TRUE(sameRotation(after.rotation, onChest.rotation, 1e-3f));
}

}  // namespace
