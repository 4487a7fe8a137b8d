/*
 * Checks how a skeleton encoding asset is loaded and looked up by name, and how it is joined with
 * a hierarchy into a SkeletonPacking. The encoding gives modes per level of detail, with fallbacks
 * for unknown values and None where there is no entry. The packing's hash goes into pose packets,
 * so the tests pin its exact values, what it covers, and how equality differs from comparing
 * hashes.
 */
#include <gtest/gtest.h>

#include "animation/pose.h"
#include "encoding_builder.h"
#include "streaming/skeleton_packing.h"

namespace {

using avatar::streaming::buildSkeletonPacking;
using avatar::streaming::computePackingHash;
using avatar::streaming::PackFloat;
using avatar::streaming::PackQuat;
using avatar::streaming::PackVector;
using namespace streaming_test;

// Versions 0 and 1 load and their neighbours 2 and -1 do not; a known version without its table is
// refused as well. A refused buffer gives null.
TEST(SkeletonEncoding, SchemaVersionsAndBrokenBuffers) {
  const JointEntry joint{{"A"}, {}, {}, {{0, 1, 1, 1}}};
  const struct {
    std::int32_t version;
    bool noTable;
    bool accepted;
  } cases[] = {{0, false, true}, {1, false, true}, {2, false, false}, {-1, false, false}, {1, true, false}};
  for (const auto& c : cases)
    EXPECT_EQ(loadEncoding(buildEncoding({joint}, {}, c.version, c.noTable)) != nullptr, c.accepted) << c.version;

  auto bytes = buildEncoding({joint});
  EXPECT_EQ(avatar::streaming::loadSkeletonEncodingDef(bytes.data(), 3), nullptr);
  bytes[0] = 0xFF;
  bytes[1] = 0xFF;
  EXPECT_EQ(loadEncoding(bytes), nullptr);
}

TEST(SkeletonEncoding, LookupsModesAndDuplicates) {
  const auto def = loadEncoding(buildEncoding(
      {{{"A", "B"}, {1, 2, 3}, {0, 1, 0}, {{0, 2, 4, 0}, {2, 1, 9, 5}, {6, 1, 1, 1}}},
       {{"B"}, {}, {}, {{0, 1, 1, 1}}}},
      {{{"p"}, {{0, 3}, {3, 7}}}}));
  ASSERT_NE(def, nullptr);
  const auto a = def->getJointEncoding("A");
  EXPECT_EQ(a.referenceTranslation, glm::vec4(1, 2, 3, 0));
  EXPECT_EQ(a.twistAxis, glm::vec4(0, 1, 0, 0));
  EXPECT_EQ(a.modes[0].translation, PackVector::Float3);
  EXPECT_EQ(a.modes[0].rotation, PackQuat::Float4);
  // Level 1 has no entry in the asset, so it reads as None, and so does level 3 below; the entry
  // for level 6 shows up in neither.
  EXPECT_EQ(a.modes[1].rotation, PackQuat::None);
  EXPECT_EQ(a.modes[2].rotation, PackQuat::SmallestThree20);  // 9 is not a rotation mode
  EXPECT_EQ(a.modes[2].scale, PackVector::Half3);             // 5 cannot come from an asset
  EXPECT_EQ(a.modes[3].translation, PackVector::None);
  EXPECT_EQ(def->getJointEncoding("B").modes[0].translation, PackVector::Float3);  // the first entry keeps B
  EXPECT_EQ(def->getJointEncoding("missing").modes[0].rotation, PackQuat::None);
  const auto p = def->getParameterEncoding("p");
  EXPECT_EQ(p[0], PackFloat::Float);
  // An unknown mode falls back: Half is 2, yet 7 reads as Half too.
  EXPECT_EQ(p[3], PackFloat::Half);
  EXPECT_EQ(def->getParameterEncoding("q")[0], PackFloat::None);
}

// These constants must hold across builds, because a packet carries the hash. The second encoding
// differs from the first only in the level 0 translation mode.
TEST(SkeletonPacking, GoldenHashes) {
  const auto hierarchy = buildHierarchy({"A"});
  const auto none = loadEncoding(buildEncoding({{{"A"}, {0, 0, 0}, {1, 0, 0}, {}}}));
  EXPECT_EQ(buildSkeletonPacking(hierarchy, *none).hash(), 0xF9F7EA6Fu);
  const auto half = loadEncoding(buildEncoding({{{"A"}, {0, 0, 0}, {1, 0, 0}, {{0, 1, 0, 0}}}}));
  EXPECT_EQ(buildSkeletonPacking(hierarchy, *half).hash(), 0xD488DE87u);
}

TEST(SkeletonPacking, HashCoversTheDefaultPoseButNotJointIndices) {
  const auto def = loadEncoding(buildEncoding({{{"A", "B"}, {}, {}, {{0, 1, 1, 1}}}}, {{{"f"}, {{0, 2}}}}));
  const auto hierarchy = buildHierarchy({"A", "B"}, {"f"});
  auto packing = buildSkeletonPacking(hierarchy, *def);
  EXPECT_EQ(packing.lodFloatModes[0], std::vector<PackFloat>{PackFloat::Half});
  auto moved = packing;
  // The hash is computed again from the edited copy, so this shows that the index does not enter
  // it.
  moved.joints[1].jointIndex = 7;
  EXPECT_EQ(computePackingHash(moved), packing.hash());

  // A second hierarchy is built so that editing its default pose leaves the first one alone.
  const auto other = buildHierarchy({"A", "B"}, {"f"});
  other->defaultPose->jointTransforms[1].translation.y = 0.5f;
  const auto changed = buildSkeletonPacking(other, *def);
  EXPECT_NE(changed.hash(), packing.hash());
}

TEST(SkeletonPacking, EqualityTellsACollisionFromARepeat) {
  const auto def = loadEncoding(buildEncoding({{{"A"}, {}, {}, {{0, 1, 1, 1}}}}));
  const auto hierarchy = buildHierarchy({"A"});
  const auto packing = buildSkeletonPacking(hierarchy, *def);
  EXPECT_TRUE(packing == buildSkeletonPacking(hierarchy, *def));
  auto collision = packing;
  // Only a field is edited and no new hash is computed, so equality has to look at the modes
  // themselves.
  collision.joints[0].modes[1].rotation = PackQuat::Twist8;
  EXPECT_FALSE(packing == collision);
  auto nan = packing;
  // A plain float comparison would call these different, since NaN equals nothing; packing
  // equality must not.
  nan.joints[0].twistAxis.x = NAN;
  EXPECT_TRUE(packing == nan);
}

}  // namespace
