/*
 * Builds FlatBuffers assets in memory and feeds them to the clip and hierarchy readers, checking
 * the fields that come out and that malformed input gives null. The default specs describe valid
 * assets, so a refusal case spoils one property and leaves the rest alone. The legacy tests cover
 * the older layouts, where clip channels are also renumbered and rescaled on the way in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "animation/animation_assets_generated.h"
#include "animation/hash_name.h"
#include "animation/hierarchy.h"
#include "animation/serialization/migration_helper.h"
#include "animation/serialization/serialization.h"
#include "animation/serialization/serialization_common.h"
#include "clip_asset_bytes.h"
#include "built_paths.h"

namespace {

using animation_test::Bytes;
using animation_test::ClipSpec;
using animation_test::clipAsset;
using animation_test::finish;
using animation_test::sizeOf;
using animation_test::transformAt;
namespace fb = animation::fb;

using animation_test::legacyClip;

TEST(ClipAsset, ReadsAVersionedClip) {
  const Bytes bytes = clipAsset({});
  auto clip = animation::deserializeClipAsset(bytes.data(), sizeOf(bytes));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "walk");
  EXPECT_EQ(clip->hierarchyVersion, 7);
  // Joint 0 has a constant track and joint 1 a varying one; both kinds set the flag.
  EXPECT_EQ(clip->jointFlags, (std::vector<std::uint8_t>{1, 1}));
  EXPECT_EQ(clip->floatFlags, (std::vector<std::uint8_t>{1}));
  EXPECT_TRUE(clip->looping);
  // The clip has a single varying joint, so this table holds one transform per frame and index 1
  // means the second frame, not joint 1.
  EXPECT_FLOAT_EQ(clip->varyingJointTransforms[1].translation.x, 1.0f);
  EXPECT_FLOAT_EQ(clip->varyingJointTransforms[1].translation.w, 1.0f);
}

TEST(ClipAsset, RefusesBadHeadersAndContents) {
  struct Case {
    const char* what;
    ClipSpec spec;
  };
  ClipSpec wrongType;
  wrongType.type = 0x9942;
  ClipSpec newer;
  newer.version = 1;
  ClipSpec indexTooLarge;
  // The clip has two joints, so 2 is the first index past the end.
  indexTooLarge.constantJoints = {2};
  ClipSpec tooFewRows;
  // One transform short of one per frame, so the last frame would be read past the end of the
  // table.
  tooFewRows.varyingTransforms.pop_back();
  ClipSpec negativeJoints;
  negativeJoints.numJoints = -1;
  ClipSpec negativeFrames;
  negativeFrames.numFrames = -2;
  // The rows go too, so the refusal cannot be put down to transforms left over.
  negativeFrames.varyingTransforms.clear();
  for (const Case& c : {Case{"type", wrongType}, Case{"version", newer}, Case{"index", indexTooLarge},
                        Case{"rows", tooFewRows}, Case{"joints", negativeJoints}, Case{"frames", negativeFrames}}) {
    const Bytes bytes = clipAsset(c.spec);
    EXPECT_EQ(animation::deserializeClipAsset(bytes.data(), sizeOf(bytes)), nullptr) << c.what;
  }
  const Bytes tiny{1, 2, 3};
  EXPECT_EQ(animation::deserializeClipAsset(tiny.data(), sizeOf(tiny)), nullptr);
  // Half an asset still begins like a whole one, but its offsets can lead past the end; the reader
  // has to notice this before following them.
  Bytes truncated = clipAsset({});
  truncated.resize(truncated.size() / 2);
  EXPECT_EQ(animation::deserializeClipAsset(truncated.data(), sizeOf(truncated)), nullptr);

  animation::AssetHeader header;
  const Bytes other = clipAsset(wrongType);
  // Reading the header does not judge the type: the asset refused above still reports its 0x9942
  // here, so a caller can find out what it was given.
  EXPECT_TRUE(animation::readAssetHeader(other.data(), sizeOf(other), header));
  EXPECT_EQ(header.assetType, 0x9942);
}

TEST(LegacyClip, MigratesRuntimeRigChannels) {
  const Bytes bytes = legacyClip("StaticRuntimeRig", {60, 10}, {0.3f, 0.3f}, {70}, {1.0f, 2.0f});
  auto clip = animation::deserializeClip(bytes.data(), sizeOf(bytes));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->numJoints, 61);
  EXPECT_EQ(clip->numFloats, 95);
  // Channel 60 becomes 62, while channel 10 keeps its number. The order of the entries is kept, so
  // the values still pair up with their indices.
  EXPECT_EQ(clip->constantFloatIndices, (std::vector<std::int32_t>{62, 10}));
  // The modifier of channel 62 is 5, so 0.3 becomes 1.5; channel 10 is halved, which turns 0.3
  // into 0.15.
  EXPECT_NEAR(clip->constantFloatValues[0], 1.5f, 1e-6f);
  EXPECT_NEAR(clip->constantFloatValues[1], 0.15f, 1e-6f);
  EXPECT_EQ(clip->varyingFloatIndices, (std::vector<std::int32_t>{79}));
  // With one varying channel, index 1 is the second frame: its 2.0 is halved to 1.0 as channel 70
  // becomes 79.
  EXPECT_NEAR(clip->varyingFloatValues[1], 1.0f, 1e-6f);
}

TEST(LegacyClip, RefusesWhatCannotBeMigrated) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The first four cases have a wrong rig or a channel that cannot be carried over. In the others
  // the counts disagree: two indices with one value, three values for two channels, which is a row
  // and a half, and a value with no channel, where the row length is 0 and a frame count cannot be
  // found by dividing.
  for (const Case& c : {Case{"other rig", legacyClip("Other", {1}, {0.5f})},
                        Case{"negative", legacyClip("StaticRuntimeRig", {-1}, {0.5f})},
                        Case{"72", legacyClip("StaticRuntimeRig", {72}, {0.5f})},
                        Case{"81", legacyClip("StaticRuntimeRig", {}, {}, {81}, {0.5f, 0.5f})},
                        Case{"short values", legacyClip("StaticRuntimeRig", {1, 2}, {0.5f})},
                        Case{"partial row", legacyClip("StaticRuntimeRig", {}, {}, {1, 2}, {0.5f, 0.5f, 0.5f})},
                        Case{"values without channels", legacyClip("StaticRuntimeRig", {}, {}, {}, {0.5f})}}) {
    EXPECT_EQ(animation::deserializeClip(c.bytes.data(), sizeOf(c.bytes)), nullptr) << c.what;
  }
}

TEST(ChannelModifiers, LookUpAndRenumber) {
  EXPECT_FLOAT_EQ(animation::migration::getChannelModifier(62), 5.0f);
  // A migrated clip has 95 channels, numbered 0 to 94, so 95 is just outside; numbers outside on
  // either side get the neutral factor 1.
  EXPECT_FLOAT_EQ(animation::migration::getChannelModifier(95), 1.0f);
  EXPECT_FLOAT_EQ(animation::migration::getChannelModifier(-1), 1.0f);
  // The renumbering is no single shift: 54 moves up by 2, 71 by 9, and 74 moves down by 4. Channel
  // 73 has no successor and gives -1, so callers must check the result before using it as an
  // index.
  EXPECT_EQ(animation::migration::remapLegacyChannel(54), 56);
  EXPECT_EQ(animation::migration::remapLegacyChannel(71), 80);
  EXPECT_EQ(animation::migration::remapLegacyChannel(74), 70);
  EXPECT_EQ(animation::migration::remapLegacyChannel(73), -1);
}

// Describes a root and its child. A parent of -1 marks the root, and a retarget value of 255 marks
// a joint without a retarget type. The asset always names two joints, so changing the length of
// parents or restCount alone makes the lists disagree.
struct HierarchySpec {
  std::vector<std::int32_t> parents{-1, 0};
  std::size_t restCount = 2;
  std::vector<std::uint8_t> retarget{255, 1};
};

Bytes hierarchyAsset(const HierarchySpec& spec) {
  flatbuffers::FlatBufferBuilder b;
  auto header = fb::CreateAssetHeader(b, 0x99E6, 3);
  std::vector<fb::TransformData> rest(spec.restCount, transformAt(1));
  fb::TransformData named = transformAt(2);
  // The second entry has no fields at all, which makes the reader deal with absent strings and an
  // absent transform.
  std::vector<flatbuffers::Offset<fb::NamedTransformData>> namedTransforms{
      fb::CreateNamedTransformData(b, &named, b.CreateString("n"), b.CreateString("child")),
      fb::CreateNamedTransformData(b)};
  // The strings and vectors are arguments, so they are finished before the call opens the outer
  // table; FlatBuffers does not allow them to be created while a table is being built.
  auto asset = fb::CreateHierarchyAsset(b, header, b.CreateString("h"),
                                        b.CreateVectorOfStrings(std::vector<std::string>{"root", "child"}),
                                        b.CreateVector(spec.parents),
                                        b.CreateVectorOfStrings(std::vector<std::string>{"f"}),
                                        b.CreateVectorOfStructs(rest), b.CreateVector(spec.retarget),
                                        b.CreateVector(namedTransforms));
  b.Finish(asset);
  return finish(b);
}

TEST(HierarchyAsset, ReadsJointsRetargetTypesAndNamedTransforms) {
  const Bytes bytes = hierarchyAsset({});
  auto hierarchy = animation::deserializeHierarchy(bytes.data(), sizeOf(bytes));
  ASSERT_TRUE(hierarchy);
  EXPECT_EQ(hierarchy->version, 3);
  EXPECT_EQ(hierarchy->findJointIndex("child"), 1);
  EXPECT_EQ(hierarchy->getFloatCount(), 1);
  // The lookup goes from retarget type to joint: type 1 was given to joint 1.
  EXPECT_EQ(hierarchy->indexer.getRetargetJointIndex(1), 1);
  ASSERT_EQ(hierarchy->namedTransforms.size(), 2u);
  EXPECT_EQ(hierarchy->namedTransforms[0].jointHash, animation::hashName("child"));
  // A missing name gives hash 0, and a missing transform stays zero, scale included, instead of
  // becoming an identity.
  EXPECT_EQ(hierarchy->namedTransforms[1].nameHash, 0u);
  EXPECT_FLOAT_EQ(hierarchy->namedTransforms[1].transform.scale.x, 0.0f);

  HierarchySpec noTypes;
  // With no joint mapped the hierarchy still loads, but says that it has no retarget information.
  noTypes.retarget = {255, 255};
  const Bytes unmapped = hierarchyAsset(noTypes);
  EXPECT_FALSE(animation::deserializeHierarchy(unmapped.data(), sizeOf(unmapped))->indexer.hasRetargetInfo);
}

// Asset buffers arrive at whatever address their source gives (a zip entry, host memory,
// a download): their transforms are 16-byte aligned only relative to the buffer, if at all.
TEST(HierarchyAsset, ReadsTransformsAtAnyAddress) {
  const Bytes bytes = hierarchyAsset({});
  Bytes shifted(bytes.size() + 4);
  // If the allocation starts on a 16-byte boundary, the asset now begins 4 bytes past one, so its
  // transforms cannot be read through pointers that assume 16-byte alignment.
  std::copy(bytes.begin(), bytes.end(), shifted.begin() + 4);
  auto hierarchy = animation::deserializeHierarchy(shifted.data() + 4, sizeOf(bytes));
  ASSERT_TRUE(hierarchy);
  ASSERT_EQ(hierarchy->namedTransforms.size(), 2u);
  EXPECT_FLOAT_EQ(hierarchy->namedTransforms[0].transform.translation.x, 2.0f);

  std::ifstream file(testkit::builtPath(ANIMATION_FUZZ_FINDINGS "/misaligned_transforms.hier"), std::ios::binary);
  // Without this check a file that failed to open would give an empty buffer, and the call below
  // would prove nothing.
  ASSERT_TRUE(file);
  const Bytes found{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  animation::deserializeHierarchy(found.data(), sizeOf(found));  // must only read what it may
}

TEST(HierarchyAsset, RefusesBrokenSkeletons) {
  struct Case {
    const char* what;
    HierarchySpec spec;
  };
  HierarchySpec shortRest;
  shortRest.restCount = 1;
  HierarchySpec forward;
  // Joint 1 is its own parent, so walking up from it would never reach the root.
  forward.parents = {-1, 1};
  HierarchySpec cycle;
  // The two joints are each other's parent and neither is a root.
  cycle.parents = {1, 0};
  HierarchySpec fewerParents;
  fewerParents.parents = {-1};
  for (const Case& c : {Case{"rest", shortRest}, Case{"forward", forward}, Case{"cycle", cycle},
                        Case{"parents", fewerParents}}) {
    const Bytes bytes = hierarchyAsset(c.spec);
    EXPECT_EQ(animation::deserializeHierarchy(bytes.data(), sizeOf(bytes)), nullptr) << c.what;
  }
}

TEST(LegacyHierarchy, ReadsWithTheLegacyVersion) {
  flatbuffers::FlatBufferBuilder b;
  std::vector<fb::TransformData> rest{transformAt(0)};
  b.Finish(fb::CreateLegacyHierarchy(b, b.CreateString("old"), 0,
                                     b.CreateVectorOfStrings(std::vector<std::string>{"root"}),
                                     b.CreateVector(std::vector<std::int32_t>{-1}), b.CreateVectorOfStructs(rest),
                                     b.CreateVectorOfStrings(std::vector<std::string>{})));
  const Bytes bytes = finish(b);
  auto hierarchy = animation::deserializeLegacyHierarchy(bytes.data(), sizeOf(bytes));
  ASSERT_TRUE(hierarchy);
  // The value 0xFFFF is not among the arguments given to the builder; the reader supplies it as
  // the version of legacy hierarchies.
  EXPECT_EQ(hierarchy->version, 0xFFFF);
}

}  // namespace
