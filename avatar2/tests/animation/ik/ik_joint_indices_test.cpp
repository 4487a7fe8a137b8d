/*
 * Checks that IK joints are found by name, that a rig lacking a required joint is judged invalid,
 * and that the resolved indices can be marked in a joint mask. Resolving and judging are separate:
 * resolve leaves -1 for a name it cannot find, and isValidFor then decides whether the set is
 * usable.
 */
#include <gtest/gtest.h>

#include "animation/ik/ik_joint_indices.h"
#include "ik_test_rig.h"

namespace {

TEST(IkJointIndices, OnlyTheLimbPartsAreOptional) {
  struct Case {
    const char* omitted;
    bool valid;
  } cases[] = {{"", true},
               {"LeftArmLowerPart_jnt", true},
               {"RightFootPart_jnt", true},
               {"Neck_jnt", false},
               {"LeftArmUpperTwist2_jnt", false},
               {"SpineMiddle_jnt", false},
               {"RightHandTracker_tgt", false}};
  for (const Case& c : cases) {
    // Each case builds the rig anew with one name left out, so a failure points to that joint
    // alone.
    auto rig = animation_test::ikRig({c.omitted});
    ASSERT_NE(rig, nullptr) << c.omitted;
    animation::IkJointIndices indices;
    indices.resolve(*rig);
    EXPECT_EQ(indices.isValidFor(*rig), c.valid) << c.omitted;
  }
}

TEST(IkJointIndices, ResolvesEachNameToItsSideAndLimb) {
  auto rig = animation_test::ikRig();
  animation::IkJointIndices indices;
  indices.resolve(*rig);
  EXPECT_EQ(indices.head, rig->findJointIndex("Head_jnt"));
  EXPECT_EQ(indices.spine[1], rig->findJointIndex("SpineMiddle_jnt"));
  EXPECT_EQ(indices.leftArm.lowerPart, rig->findJointIndex("LeftArmLowerPart_jnt"));
  EXPECT_EQ(indices.rightLeg.end, rig->findJointIndex("RightFootAnkle_jnt"));
  EXPECT_EQ(indices.rightLeg.lowerTwists[2], rig->findJointIndex("RightLegLowerTwist3_jnt"));
  EXPECT_EQ(indices.leftArm.endPart, rig->findJointIndex("LeftHandPart_jnt"));

  std::vector<std::uint8_t> mask(rig->getJointCount(), 0);
  indices.markJoints(mask);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 57);  // every joint of the rig is an IK joint

  auto small = animation_test::smallRig();
  // It starts as a copy of the full set, so the second resolve must overwrite the old indices with
  // -1 and not merely skip names it cannot find.
  animation::IkJointIndices none = indices;
  none.resolve(*small);
  EXPECT_EQ(none.head, -1);
  EXPECT_EQ(none.leftLeg.upperTwists[0], -1);
  EXPECT_FALSE(none.isValidFor(*small));
  // The indices still belong to the large rig, so most lie beyond this mask of two; joints 0 and 1
  // are among them and get marked.
  std::vector<std::uint8_t> little(2, 0);
  indices.markJoints(little);  // entries past the mask are passed over
  EXPECT_EQ(little, (std::vector<std::uint8_t>{1, 1}));
}

}  // namespace
