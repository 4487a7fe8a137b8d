/*
 * Checks how a loaded collection is changed before use, on two paths: rewriting legacy additive
 * clips, and swapping in the runtime rig. A fixture fills a collection with clips, a hierarchy and
 * named encodings, runs a preparation call, then inspects the same collection. Clips are rewritten
 * in place, so what they held before must be copied out beforehand. Both paths depend on the
 * collection having a hierarchy.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "animation/clip.h"
#include "animation/clip_builder.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/service/collection_preparation.h"
#include "log_capture.h"
#include "loading/load_info.h"
#include "assets/animation_items.h"
#include "assets/original_item_collection.h"
#include "test_rigs.h"

namespace {

using animation_test::smallRig;

// Two frames of additive offsets in the legacy form: joint 2 moves along x, float 0 rises.
std::unique_ptr<animation::Clip> legacyAdditiveClip(const std::shared_ptr<animation::Hierarchy>& rig) {
  animation::ClipBuilder builder("nod", rig, true, false, 0.1f);
  animation::Pose pose(rig);
  for (int frame = 0; frame < 2; ++frame) {
    // The pose is reused, so its joints are reset on each frame. The frames then hold x = 0.5 and
    // 1.0 on joint 2, and 1 and 2 on float 0, which the reset wouldn't have cleared.
    pose.makeAdditiveIdentity();
    pose.jointTransforms[2].translation.x = 0.5f * static_cast<float>(frame + 1);
    pose.floatValues[0] = static_cast<float>(frame + 1);
    builder.addFrame(pose);
  }
  auto clip = builder.build();
  // Marked after building, which is what makes the preparation treat the clip's offsets as legacy
  // ones.
  clip->legacyAdditive = 1;
  return clip;
}

class CollectionPreparationTest : public ::testing::Test {
 protected:
  // Both containers exist from the start, so looking up encodings in a test that adds none finds
  // an empty list.
  CollectionPreparationTest() : collection_(&ids_, "avatar") {
    collection_.getOrCreateContainer(typeid(asset::SkeletonEncodingItem));
    collection_.getOrCreateContainer(typeid(asset::ProceduralJointsItem));
  }

  // Returns the shared item, so a test can look at the clip again after the collection was
  // prepared.
  std::shared_ptr<asset::ModelAnimationClip> addClip(std::unique_ptr<animation::Clip> clip) {
    auto item = std::make_shared<asset::ModelAnimationClip>(std::move(clip), ids_.nextAssetId());
    collection_.addItem(item, typeid(asset::ModelAnimationClip));
    return item;
  }
  void addHierarchy() {
    collection_.addItem(std::make_shared<asset::ModelAnimationHierarchy>(rig_, ids_.nextAssetId()),
                        typeid(asset::ModelAnimationHierarchy));
  }
  void addEncoding(const char* name) {
    collection_.addItem(std::make_shared<asset::SkeletonEncodingItem>(ids_.nextAssetId(), name),
                        typeid(asset::SkeletonEncodingItem));
  }
  std::vector<std::string> encodingNames(const asset::ItemCollection& collection) const {
    std::vector<std::string> names;
    for (const auto& item : collection.getItemsOfType<asset::SkeletonEncodingItem>()) names.push_back(item->name());
    return names;
  }

  // Must stay declared before the collection, which takes its address on construction: members are
  // built in this order and destroyed in reverse.
  asset::AssetIdCounter ids_;
  loading::LoadInfo loadInfo_;
  std::shared_ptr<animation::Hierarchy> rig_ = smallRig();
  asset::ItemCollection collection_;
};

TEST_F(CollectionPreparationTest, LegacyAdditiveClipsConvertToTheCurrentForm) {
  addHierarchy();
  auto legacy = addClip(legacyAdditiveClip(rig_));
  // A copy by value. Another pointer to the same clip would see the converted frames, and the
  // comparison below would lose its legacy side.
  auto original = std::make_shared<animation::Clip>(*legacy->clip());
  const animation::Clip* identity = legacy->clip().get();

  animation::prepareLegacyCollection("avatar.zip", collection_, loadInfo_);

  const animation::Clip& converted = *legacy->clip();
  EXPECT_EQ(&converted, identity) << "the clip keeps its identity";
  EXPECT_EQ(converted.legacyAdditive, 0);
  EXPECT_EQ(converted.additive, 1);
  animation::ClipAssetRecord record;
  legacy->getInfo(record);
  EXPECT_EQ(record.name, converted.name.c_str()) << "the record follows the new content";

  // The current blend of the converted clip gives what the legacy blend of the original gave.
  const animation::Pose& base = *rig_->defaultPose;
  // The stored offsets may differ between the two forms, so it is the blended poses that are
  // compared, at full weight over the default pose. The tolerance allows for the arithmetic of the
  // conversion.
  for (int frame = 0; frame < 2; ++frame) {
    animation::Pose oldOffsets(rig_), newOffsets(rig_), expected(rig_), actual(rig_);
    ASSERT_TRUE(original->sampleFrame(frame, oldOffsets));
    ASSERT_TRUE(converted.sampleFrame(frame, newOffsets));
    ASSERT_TRUE(animation::blendAdditiveLegacy(base, oldOffsets, expected, 1.0f));
    ASSERT_TRUE(animation::blendAdditive(base, newOffsets, actual, 1.0f));
    for (std::size_t j = 0; j < expected.jointTransforms.size(); ++j)
      EXPECT_TRUE(animation_test::near(expected.jointTransforms[j], actual.jointTransforms[j])) << frame << "/" << j;
    EXPECT_NEAR(expected.floatValues[0], actual.floatValues[0], 1e-5f);
  }
}

TEST_F(CollectionPreparationTest, OnlyLegacyAdditiveClipsOfAKnownHierarchyChange) {
  addHierarchy();
  // Three clips are each off in one respect: the legacy mark is cleared, the hierarchy version is
  // 9, or the clip claims 3 joints where the rig has 4. None of them may change.
  auto additiveOnly = legacyAdditiveClip(rig_);
  additiveOnly->legacyAdditive = 0;
  auto otherVersion = legacyAdditiveClip(rig_);
  otherVersion->hierarchyVersion = 9;
  auto wrongSize = legacyAdditiveClip(rig_);
  wrongSize->numJoints = 3;
  // A braced list is evaluated from left to right, so the index used further down matches the
  // clips in the copied list.
  auto items = {addClip(std::move(additiveOnly)), addClip(std::move(otherVersion)), addClip(std::move(wrongSize))};
  std::vector<animation::Clip> before;
  for (const auto& item : items) before.push_back(*item->clip());

  // Has to exist before the call to catch what it logs. All three clips are named nod, so the
  // message alone doesn't tell which one failed.
  LogCapture log;
  animation::prepareLegacyCollection("avatar.zip", collection_, loadInfo_);

  std::size_t i = 0;
  for (const auto& item : items) {
    EXPECT_EQ(item->clip()->legacyAdditive, before[i].legacyAdditive) << i;
    EXPECT_EQ(item->clip()->numJoints, before[i].numJoints) << i;
    ++i;
  }
  EXPECT_THAT(log.texts(logger::Level::Critical),
              ::testing::Contains("CollectionPreparation::Failed to apply the legacy additive blend to the default "
                                  "pose for clip nod."));
}

TEST_F(CollectionPreparationTest, RuntimeRigKeepsTheFormerContentAndTheRigEncoding) {
  addHierarchy();
  // The encoding is found by the text runtime_rig.encoding anywhere in the name, so a folder
  // before it or a suffix after it doesn't matter, while the name lacking the final g is no match.
  // Of the two matches the later one stays in the collection.
  addEncoding("a/runtime_rig.encoding");
  addEncoding("body.encoding");
  addEncoding("b/runtime_rig.encoding.v2");
  addEncoding("runtime_rig.encodin");
  // Read beforehand, because the collection's hierarchy is replaced and its replacement gets a new
  // id.
  const std::uint32_t formerHierarchyId = collection_.getItemsOfType<asset::ModelAnimationHierarchy>()[0]->assetId();

  animation::prepareRtRigCollection("avatar.glb", collection_, loadInfo_);

  EXPECT_EQ(encodingNames(collection_), std::vector<std::string>{"b/runtime_rig.encoding.v2"});
  const auto& hierarchies = collection_.getItemsOfType<asset::ModelAnimationHierarchy>();
  ASSERT_EQ(hierarchies.size(), 1u);
  EXPECT_EQ(static_cast<asset::ModelAnimationHierarchy&>(*hierarchies[0]).hierarchy(), animation::getRtRigHierarchy());
  EXPECT_NE(hierarchies[0]->assetId(), formerHierarchyId);

  const auto& originals = collection_.getItemsOfType<asset::OriginalItemCollection>();
  ASSERT_EQ(originals.size(), 1u);
  EXPECT_EQ(originals[0]->name(), "avatar.glb");
  // The former content moves to a nested collection. The wrapper carries the file name,
  // avatar.glb, while the copy keeps the collection's own name and the old hierarchy with its id.
  const asset::ItemCollection& copy = *static_cast<asset::OriginalItemCollection&>(*originals[0]).original();
  EXPECT_EQ(copy.name(), "avatar");
  // Neither runtime rig encoding is found here, so the earlier match, a/runtime_rig.encoding, ends
  // up in neither collection.
  EXPECT_EQ(encodingNames(copy), (std::vector<std::string>{"body.encoding", "runtime_rig.encodin"}));
  ASSERT_EQ(copy.getItemsOfType<asset::ModelAnimationHierarchy>().size(), 1u);
  EXPECT_EQ(copy.getItemsOfType<asset::ModelAnimationHierarchy>()[0]->assetId(), formerHierarchyId);
}

TEST_F(CollectionPreparationTest, ALoadThatAsksForNoPreparationPassesThrough) {
  addHierarchy();
  auto legacy = addClip(legacyAdditiveClip(rig_));
  // With this at 0 the call returns with nothing changed: the clip keeps its legacy mark, the
  // hierarchy is still the same object, and no copy of the original content is added.
  loadInfo_.loadFlagC = 0;
  animation::prepareRtRigCollection("avatar.glb", collection_, loadInfo_);
  EXPECT_EQ(legacy->clip()->legacyAdditive, 1);
  EXPECT_EQ(static_cast<asset::ModelAnimationHierarchy&>(*collection_.getItemsOfType<asset::ModelAnimationHierarchy>()[0])
                .hierarchy(),
            rig_);
  EXPECT_TRUE(collection_.getItemsOfType<asset::OriginalItemCollection>().empty());
}

TEST_F(CollectionPreparationTest, CollectionsWithoutAHierarchyPassThrough) {
  auto legacy = addClip(legacyAdditiveClip(rig_));
  // The name would match, but without a hierarchy to replace the encoding stays where it is and no
  // original collection is made.
  addEncoding("runtime_rig.encoding");
  animation::prepareRtRigCollection("clips.zip", collection_, loadInfo_);
  animation::prepareLegacyCollection("avatar.zip", collection_, loadInfo_);
  EXPECT_EQ(legacy->clip()->legacyAdditive, 1);
  EXPECT_EQ(encodingNames(collection_), std::vector<std::string>{"runtime_rig.encoding"});
  EXPECT_TRUE(collection_.getItemsOfType<asset::OriginalItemCollection>().empty());
}

}  // namespace
