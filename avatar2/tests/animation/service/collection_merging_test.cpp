/*
 * Covers combining item collections by the file name of their items. mergeRigItems adds rig items
 * whose names are absent from the target, and updateMatchingItems swaps in items whose file names
 * match. Both leave the source collection as it was and answer with a new one when something
 * changes. With nothing to do they differ: the merge returns the pointer it was given, the update
 * returns null.
 */
#include <gtest/gtest.h>

#include "../../support/minimal_behavior.h"
#include "behavior/behavior_def.h"
#include "log_capture.h"
#include "animation/service/avatar_asset_resolver.h"
#include "animation/service/collection_merging.h"
#include "service_fixture.h"

namespace {

class CollectionMergingTest : public animation_test::AnimationServiceTest {
 protected:
  // Builds a fresh definition and asset id on each call, so two graphs called "shared" have
  // nothing but the name in common.
  std::shared_ptr<asset::RigGraphItem> addRigGraph(asset::ItemCollection& collection, const char* name) {
    return addItem<asset::RigGraphItem>(collection, avatar::behavior::buildBehaviorDefFromJson(test_support::kMinimalBehavior),
                                        ids_.nextAssetId(), name);
  }
  // The cast is unchecked: it relies on the registry behind animation_ really being an
  // AnimTableRegistry.
  animation::AnimTableRegistry& tables() { return *static_cast<animation::AnimTableRegistry*>(animation_.getAnimTableRegistry()); }
};

TEST(ItemFileName, IsThePartAfterTheLastSeparator) {
  // Both slash kinds separate, whichever comes last: "x/y\z" gives "z". A trailing separator
  // leaves an empty name.
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"a/b/graph.json", "graph.json"}, {"a\\graph.json", "graph.json"}, {"x/y\\z", "z"},
               {"graph.json", "graph.json"}, {"dir/", ""}};
  for (const Case& c : cases) EXPECT_EQ(animation::itemFileName(c.name), c.file) << c.name;
}

TEST_F(CollectionMergingTest, MergingCopiesAndKeepsTheClipsFindable) {
  auto package = newCollection("avatar");
  addHierarchy(*package, hierarchy_);
  auto walk = addClip(*package, "walk", *hierarchy_);
  addRigGraph(*package, "shared");
  announce(*package);
  auto rig = newCollection("rig");
  addRigGraph(*rig, "shared");
  addRigGraph(*rig, "body_to_runtime_rig");

  std::shared_ptr<const asset::ItemCollection> target = package;
  auto merged = animation::mergeRigItems(target, *rig, tables());
  ASSERT_NE(merged, target);
  EXPECT_EQ(merged->name(), "Copy of avatar");
  EXPECT_NE(merged->assetId(), package->assetId());
  // The package has "shared" and the rig offers "shared" and "body_to_runtime_rig"; the duplicate
  // name is skipped, so the result is 1 + 1 = 2, not 3.
  EXPECT_EQ(merged->getItemsOfType<asset::RigGraphItem>().size(), 2u);
  EXPECT_EQ(package->getItemsOfType<asset::RigGraphItem>().size(), 1u) << "the merged-into collection is untouched";

  animation::AvatarAssetResolver resolver("RTRig AssetResolver", animation_);
  resolver.addCollection(merged);
  EXPECT_EQ(resolver.findClip("walk"), walk->clip()) << "the copy has its own animation table";

  // The first merge already brought in both names, so a second one makes no further copy.
  EXPECT_EQ(animation::mergeRigItems(merged, *rig, tables()), merged) << "nothing missing: the slot stays";
}

TEST_F(CollectionMergingTest, UpdatesReplaceItemsWithTheSameFileName) {
  auto behaviour = newCollection("behaviour");
  auto old = addItem<asset::BehaviorItem>(*behaviour, avatar::behavior::buildBehaviorDefFromJson(test_support::kMinimalBehavior),
                                          ids_.nextAssetId(), "graphs/main.behavior");
  auto kept = addItem<asset::BehaviorItem>(*behaviour, avatar::behavior::buildBehaviorDefFromJson(test_support::kMinimalBehavior),
                                           ids_.nextAssetId(), "other.behavior");
  auto update = newCollection("update");
  auto replacement = addItem<asset::BehaviorItem>(*update, avatar::behavior::buildBehaviorDefFromJson(test_support::kMinimalBehavior),
                                                  ids_.nextAssetId(), "c:\\work\\main.behavior");
  LogCapture log;
  // "graphs/main.behavior" and "c:\work\main.behavior" both reduce to "main.behavior", so they
  // match despite their folders. The 7 shows up as the entity in the log line.
  auto updated = animation::updateMatchingItems(*behaviour, *update, typeid(asset::BehaviorItem), 7, tables());
  ASSERT_TRUE(updated);
  const auto& items = updated->getItemsOfType<asset::BehaviorItem>();
  ASSERT_EQ(items.size(), 2u);
  // The replacement takes over the old item's position, so the order of the list is preserved.
  EXPECT_EQ(items[0], replacement);
  EXPECT_EQ(items[1], kept);
  EXPECT_EQ(behaviour->getItemsOfType<asset::BehaviorItem>()[0], old);
  EXPECT_EQ(log.texts(logger::Level::Warn),
            std::vector<std::string>{"CollectionMerging::Updated c:\\work\\main.behavior item on entity 7"});

  auto unrelated = newCollection("unrelated");
  addItem<asset::BehaviorItem>(*unrelated, avatar::behavior::buildBehaviorDefFromJson(test_support::kMinimalBehavior), ids_.nextAssetId(),
                               "new.behavior");
  // An unmatched item is not appended; with no match at all there is no new collection.
  EXPECT_EQ(animation::updateMatchingItems(*behaviour, *unrelated, typeid(asset::BehaviorItem), 7, tables()), nullptr);
  EXPECT_EQ(log.texts(logger::Level::Warn).back(), "CollectionMerging::Didn't find matching items on entity 7");
}

}  // namespace
