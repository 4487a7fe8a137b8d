/*
 * Exercises the joint tree that poses hang on: name hashing, construction and refusal of bad
 * input, name and ancestor lookups, the retarget table, the pose pool and the built-in runtime
 * rig. Joints are addressed by index, with -1 standing for no parent or no result.
 * Hierarchy::create either yields a usable object or null, so tests that go on to use a new
 * hierarchy assert on it first. The small rig comes fresh from a shared helper, which lets a test
 * change its tables without touching another test.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "animation/hash_name.h"
#include "animation/pose.h"
#include "test_rigs.h"

namespace {

using animation::Hierarchy;
using animation_test::at;
using animation_test::smallRig;

TEST(HashName, MatchesFnv1aAndAgreesBetweenForms) {
  // A length of zero or less hashes no characters, so the seed comes back unchanged.
  EXPECT_EQ(animation::hashName("", 0, animation::kStandardSeed), animation::kStandardSeed);
  EXPECT_EQ(animation::hashName("abc", -3, 7u), 7u);
  EXPECT_EQ(animation::hashNameCStr("RTRig_Pelvis", animation::kStandardSeed), 0x6d2239801e111c31ULL);
  for (const char* name : {"a", "RTRig_Head", "face_jawDrop"}) {
    EXPECT_EQ(animation::hashName(name, static_cast<int>(std::strlen(name)), animation::kStandardSeed),
              animation::hashNameCStr(name, animation::kStandardSeed));
    EXPECT_EQ(animation::hashName(name), animation::hashNameCStr(name, animation::kStandardSeed));
  }
}

TEST(Hierarchy, LooksUpNamesAndAncestors) {
  // Duplicate names are accepted, and the later joint wins the lookup: "x" names joints 1 and 2
  // and finds 2.
  auto h = Hierarchy::create("dup", 0, {"r", "x", "x"}, {"f"}, {-1, 0, 0}, {at(0, 0, 0), at(0, 0, 0), at(0, 0, 0)},
                             animation::PoseSpace::Local);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->findJointIndex("x"), 2);
  EXPECT_EQ(h->findJointIndex("missing"), -1);
  EXPECT_EQ(h->findFloatIndex("f"), 0);
  EXPECT_EQ(h->getFloatCount(), 1);
  EXPECT_TRUE(h->isValid());

  auto rig = smallRig();
  EXPECT_EQ(rig->findCommonAncestor(2, 2), 2);
  EXPECT_EQ(rig->findCommonAncestor(2, 3), 0);
  EXPECT_EQ(rig->findCommonAncestor(2, 1), 1);
  EXPECT_TRUE(animation_test::near(rig->getRestCharacterSpaceTransform(-1), math::Transform::identity()));
}

TEST(Hierarchy, RefusesBadParentsAndCounts) {
  struct Case {
    std::vector<std::int32_t> parents;
    std::size_t transforms;
  };
  // In order: a joint that is its own parent, a parent stored after its child, a first joint that
  // is its own parent, a parent below -1, and two joints with one transform. A parent must precede
  // its child, so one forward pass can build character space.
  for (const Case& c : {Case{{-1, 1}, 2}, Case{{-1, 2, 0}, 3}, Case{{0, -1}, 2}, Case{{-1, -2}, 2},
                        Case{{-1, 0}, 1}}) {
    // The repeated name is not what gets these refused, as create takes duplicates.
    std::vector<std::string> names(c.parents.size(), "j");
    EXPECT_EQ(Hierarchy::create("bad", 0, names, {}, c.parents,
                                std::vector<math::Transform>(c.transforms), animation::PoseSpace::Local),
              nullptr);
  }
}

TEST(Hierarchy, CharacterSpaceRestTransformsRoundTrip) {
  // Joint a is turned a quarter about y, so the stored local offset of its child b must be turned
  // back: the character offset (1, 0, 0) becomes (0, 0, 1) in a's frame. A conversion that only
  // subtracted positions would fail at b.
  const std::vector<math::Transform> character = {at(0, 1, 0), at(1, 1, 0, math::quat(0, 0.7071068f, 0, 0.7071068f)),
                                                  at(2, 1, 0), at(0, 1, 2)};
  auto h = Hierarchy::create("cs", 0, {"root", "a", "b", "c"}, {}, {-1, 0, 1, 0}, character,
                             animation::PoseSpace::Character);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->defaultPose->space, animation::PoseSpace::Local);
  for (int j = 0; j < 4; ++j) {
    EXPECT_TRUE(animation_test::near(h->getRestCharacterSpaceTransform(j), character[static_cast<std::size_t>(j)]))
        << j;
  }
}

TEST(Hierarchy, RetargetTableIgnoresTypesOutOfRange) {
  auto rig = smallRig();
  // Types 64 and -1 fall outside the table and must leave no trace, not even the flag that says a
  // mapping exists.
  for (int type : {64, -1}) rig->indexer.setRetargetJointIndex(1, type);
  EXPECT_FALSE(rig->indexer.hasRetargetInfo);
  rig->indexer.setRetargetJointIndex(1, 5);
  EXPECT_TRUE(rig->indexer.hasRetargetInfo);
  EXPECT_EQ(rig->indexer.getRetargetJointIndex(5), 1);
}

TEST(Hierarchy, PooledPosesAreResetAndOutliveTheirHierarchy) {
  auto rig = smallRig();
  std::shared_ptr<animation::Pose> kept;
  {
    // The inner scope ends this pointer's life, which hands the pose back to the pool before the
    // next one is acquired.
    auto pose = rig->acquirePooledPose();
    pose->setMask.jointMask[1] = 1;
    pose->jointTransforms[1] = at(5, 5, 5);
    pose->jointTransforms[2] = at(7, 7, 7);
    pose->space = animation::PoseSpace::Character;
    pose->additive = true;
  }
  auto again = rig->acquirePooledPose();
  EXPECT_TRUE(animation_test::near(again->jointTransforms[1], math::Transform::identity()));
  // Joint 2 was written without its mask bit, and the reset restores only joints marked as set, so
  // the 7 is still there. Code that takes a pooled pose must not read unset joints as identity.
  EXPECT_FLOAT_EQ(again->jointTransforms[2].translation.x, 7.0f);
  EXPECT_EQ(again->setMask.jointMask[1], 0);
  EXPECT_FALSE(again->additive);
  EXPECT_EQ(again->space, animation::PoseSpace::Local);
  kept = again;
  again.reset();
  rig.reset();
  kept.reset();  // deleted, not returned: the pool is gone
}

TEST(RuntimeRigHierarchy, HasItsJointsChannelsAndTables) {
  auto rig = animation::getRtRigHierarchy();
  // The getter shares one instance, while buildRtRigHierarchy below makes a new object on each
  // call. isSameHierarchy therefore has to compare contents and not addresses.
  EXPECT_EQ(rig, animation::getRtRigHierarchy());
  EXPECT_EQ(rig->getJointCount(), 61u);
  EXPECT_EQ(rig->getFloatCount(), 95);
  EXPECT_EQ(rig->name, "StaticRuntimeRig");
  EXPECT_EQ(rig->findJointIndex("RTRig_Head"), 15);
  EXPECT_EQ(rig->indexer.getRetargetJointIndex(15), 15);
  EXPECT_EQ(rig->indexer.getRetargetJointIndex(3), -1);
  EXPECT_EQ(rig->findFloatIndex("space_wrist_R_root"), 94);
  // Each joint but the single root is somebody's child, hence 60 entries for 61 joints.
  EXPECT_EQ(rig->childIndices.size(), 60u);
  EXPECT_EQ(rig->childRanges.size(), 61u);
  // A joint's children are the half-open slice [begin, end) of the shared childIndices array.
  auto children = [&](int joint) {
    const auto& range = rig->childRanges[static_cast<std::size_t>(joint)];
    return std::vector<std::int32_t>(rig->childIndices.begin() + range.begin, rig->childIndices.begin() + range.end);
  };
  EXPECT_EQ(children(0), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(children(17), (std::vector<std::int32_t>{21, 22, 23, 24, 25}));
  EXPECT_EQ(children(15), (std::vector<std::int32_t>{18, 19}));
  ASSERT_EQ(rig->namedTransforms.size(), 3u);
  // The same value as the hash of "RTRig_Pelvis" in the first test, so the two must change
  // together.
  EXPECT_EQ(rig->namedTransforms[0].jointHash, 0x6d2239801e111c31ULL);
  EXPECT_EQ(rig->namedTransforms[1].jointHash, 0xef17b1946308ff09ULL);
  EXPECT_EQ(rig->namedTransforms[2].jointHash, 0xd937049cfa3d011eULL);

  auto other = animation::buildRtRigHierarchy();
  EXPECT_NE(other, rig);
  EXPECT_TRUE(rig->isSameHierarchy(*other));
  EXPECT_FALSE(rig->isSameHierarchy(*smallRig()));
}

}  // namespace
