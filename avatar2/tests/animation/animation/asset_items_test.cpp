/*
 * Tests the asset items that wrap clips, hierarchies and behaviours: the records they fill, the
 * container each clip type lands in, and the refusal of behaviour text that does not build. Some
 * record fields are checked to be pointers into the wrapped object, so such a record can be read
 * only while that object lives.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../../support/minimal_behavior.h"
#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "behavior/behavior_def.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "test_rigs.h"

namespace {

// The clip has header fields but no tracks, which is enough because these tests read its record
// and identity and never sample it. The additive field keeps its default, which the record test
// expects to be 0.
std::unique_ptr<animation::Clip> oneFrameClip() {
  auto clip = std::make_unique<animation::Clip>();
  clip->name = "walk";
  clip->hierarchyName = "small";
  clip->hierarchyVersion = 7;
  clip->numJoints = 4;
  clip->numFloats = 2;
  clip->numFrames = 1;
  clip->frameTime = 0.5f;
  clip->looping = 1;
  return clip;
}

TEST(AnimationItems, ClipRecordCarriesTheItemIdAndPointsIntoTheClip) {
  asset::ModelAnimationClip item(oneFrameClip(), 42);
  animation::ClipAssetRecord record;
  EXPECT_EQ(item.getInfo(record), kyxAvatar2Result_Success);
  EXPECT_EQ(record.assetId, 42u);
  // EXPECT_EQ on two char pointers compares addresses, whereas EXPECT_STREQ on the next line
  // compares the text.
  EXPECT_EQ(record.name, item.clip()->name.c_str()) << "the clip's own text, not a copy";
  EXPECT_STREQ(record.hierarchyName, "small");
  EXPECT_EQ(record.hierarchyVersion, 7u);
  EXPECT_EQ(record.numJoints, 4);
  EXPECT_EQ(record.numFloats, 2);
  EXPECT_EQ(record.numFrames, 1);
  EXPECT_EQ(record.frameTime, 0.5f);
  EXPECT_EQ(record.looping, 1);
  EXPECT_EQ(record.additive, 0);
  // The item's name is separate from the clip's: the clip is called "walk", yet the item has no
  // name of its own.
  EXPECT_TRUE(item.name().empty());
}

TEST(AnimationItems, ClipAndRuntimeRigClipLandInTheirOwnContainers) {
  asset::AssetIdCounter ids;
  asset::ItemCollection collection(&ids, "c");
  auto clip = std::make_shared<asset::ModelAnimationClip>(oneFrameClip(), ids.nextAssetId());
  auto rtRigClip = std::make_shared<asset::ModelAnimationRtRigClip>(oneFrameClip(), ids.nextAssetId());
  EXPECT_TRUE(collection.addItem(clip, typeid(asset::ModelAnimationClip)));
  EXPECT_TRUE(collection.addItem(rtRigClip, typeid(asset::ModelAnimationRtRigClip)));
  ASSERT_EQ(collection.getItemsOfType<asset::ModelAnimationClip>().size(), 1u);
  ASSERT_EQ(collection.getItemsOfType<asset::ModelAnimationRtRigClip>().size(), 1u);
  EXPECT_EQ(collection.getItemsOfType<asset::ModelAnimationClip>()[0], clip);
  // The null result shows that a runtime-rig clip is not a kind of ModelAnimationClip, so a search
  // by dynamic_cast for the plain type does not pick it up.
  EXPECT_EQ(dynamic_cast<asset::ModelAnimationClip*>(static_cast<asset::Item*>(rtRigClip.get())), nullptr);
}

TEST(AnimationItems, HierarchyRecordListsNamesAndRestPoseInHostOrder) {
  auto rig = animation_test::smallRig("small", 3);
  asset::ModelAnimationHierarchy item(rig, 9);
  animation::HierarchyAssetRecord record;
  EXPECT_EQ(item.getInfo(record), kyxAvatar2Result_Success);
  EXPECT_EQ(record.assetId, 9u);
  EXPECT_EQ(record.name, rig->name.c_str());
  EXPECT_EQ(record.version, 3);
  ASSERT_EQ(record.jointCount, 4);
  ASSERT_EQ(record.floatCount, 2);
  EXPECT_STREQ(record.jointNames[2], "b");
  EXPECT_STREQ(record.floatNames[1], "f1");
  EXPECT_EQ(record.parents[3], 0);
  // Joint 1 sits at (1, 0, 0), turned a quarter about z, unit scale.
  const float* joint1 = record.restPose + 10;
  // Each joint takes ten floats: position, rotation with w last, then scale. A quarter turn uses
  // the half angle of 45 degrees, so z and w are both 0.7071068.
  const float expected[10] = {1, 0, 0, 0, 0, 0.7071068f, 0.7071068f, 1, 1, 1};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(joint1[i], expected[i], 1e-6f) << "entry " << i;
}

TEST(AnimationItems, HierarchyRecordEdges) {
  auto plain = animation::Hierarchy::create("plain", 1, {"root", "tip"}, {}, {-1, 0},
                                            {animation_test::at(1, 2, 3), animation_test::at(0, 0, 0)},
                                            animation::PoseSpace::Local);
  asset::ModelAnimationHierarchy item(plain, 1);
  animation::HierarchyAssetRecord record;
  ASSERT_EQ(item.getInfo(record), kyxAvatar2Result_Success);
  EXPECT_EQ(record.floatCount, 0);
  // A root's local transform is also its character-space one, and these small integers are exact
  // as floats, so no tolerance is needed.
  const float expected[10] = {1, 2, 3, 0, 0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(record.restPose[i], expected[i]) << "entry " << i;

  // A hierarchy that lost its rest pose still gives one (zero) record per joint.
  auto bare = animation_test::smallRig("bare");
  bare->defaultPose.reset();
  asset::ModelAnimationHierarchy bareItem(bare, 2);
  // The record still holds the values of the two-joint hierarchy, so getInfo has to overwrite them
  // for the four joints here.
  ASSERT_EQ(bareItem.getInfo(record), kyxAvatar2Result_Success);
  ASSERT_EQ(record.jointCount, 4);
  ASSERT_NE(record.restPose, nullptr);
  // Four joints of ten floats make 40 entries, and even scale and the rotation's w are zero, so
  // this is not an identity pose.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(record.restPose[i], 0.0f);
}

TEST(AnimationItems, BehaviorItemOnlyFromABehaviourThatBuilds) {
  // The first text is JSON cut short, the second is complete JSON with an array at the top; both
  // must give null.
  EXPECT_EQ(asset::makeBehaviorItem("{\"graphs\": [", "broken", 1), nullptr);
  EXPECT_EQ(asset::makeBehaviorItem("[1, 2]", "array", 2), nullptr);
  auto item = asset::makeBehaviorItem(test_support::kMinimalBehavior, "main.behavior", 3);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->name(), "main.behavior");
  EXPECT_EQ(item->assetId(), 3u);
  ASSERT_TRUE(item->getBehaviorDef());
  // Asking twice must return the same definition.
  EXPECT_EQ(item->getBehaviorDef(), item->getBehaviorDef());
}

}  // namespace
