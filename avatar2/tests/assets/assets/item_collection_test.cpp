/*
 * Exercises asset::ItemCollection with two item types of its own: one that has no container at
 * first and one that records its release. Items enter through addItem, which fills both the
 * container of their type and the id map, or through addTypedItem, which fills the container
 * alone. The tests then remove, copy or release them and check both ways of finding an item.
 * Within a test, collections and items draw their ids from one counter, so an id met twice means
 * the same item.
 */
#include <gtest/gtest.h>

#include <memory>

#include "assets/item_collection.h"
#include "assets/item_collection_listener.h"
#include "assets/node_item.h"
#include "assets/skin_item.h"

namespace {

// An item type outside the thirteen a collection starts with.
class BehaviorItem : public asset::Item {
 public:
  using Item::Item;
};

class SourceItem : public asset::NodeItem {
 public:
  using NodeItem::NodeItem;
  bool isSourceDataReleased() const override { return released; }
  void releaseSourceData() override {
    // The flag starts out false, so a collection holding a new node reports source data still to
    // be released.
    released = true;
    // A count, unlike the flag, also shows a second release of the same item.
    ++releaseCalls;
  }
  bool released = false;
  int releaseCalls = 0;
};

class ItemCollectionTest : public ::testing::Test {
 protected:
  std::shared_ptr<SourceItem> makeNode() { return std::make_shared<SourceItem>(ids.nextAssetId()); }
  asset::AssetIdCounter ids;
};

TEST_F(ItemCollectionTest, FreshCollectionHoldsTheStandardContainersOnly) {
  asset::ItemCollection collection(&ids, "avatar.glb");
  // The constructor takes an id for the collection itself, here the first one of a fresh counter.
  EXPECT_EQ(collection.assetId(), 1u);
  EXPECT_EQ(collection.name(), "avatar.glb");
  auto skins = collection.findContainer(typeid(asset::SkinItem));
  ASSERT_NE(skins, nullptr);
  EXPECT_TRUE(skins->items.empty());
  EXPECT_EQ(collection.findContainer(typeid(BehaviorItem)), nullptr);
  EXPECT_TRUE(collection.getItemsOfType<BehaviorItem>().empty());
  // With no items there is nothing left to release, which reads as released.
  EXPECT_TRUE(collection.isSourceDataReleased());
  EXPECT_FALSE(collection.hasMeshPrimitives());
}

TEST_F(ItemCollectionTest, AddItemNeedsAContainerAndANewId) {
  asset::ItemCollection collection(&ids);
  auto behavior = std::make_shared<BehaviorItem>(ids.nextAssetId());
  // The refused item must leave no trace: if its id were recorded here, the next addItem would be
  // turned down as a duplicate.
  EXPECT_FALSE(collection.addItem(behavior, typeid(BehaviorItem)));
  collection.getOrCreateContainer(typeid(BehaviorItem));
  EXPECT_TRUE(collection.addItem(behavior, typeid(BehaviorItem)));
  EXPECT_FALSE(collection.addItem(behavior, typeid(BehaviorItem)));
  EXPECT_EQ(collection.getItemsOfType<BehaviorItem>().size(), 1u);
  EXPECT_EQ(collection.getItemById(behavior->assetId()), behavior);
  EXPECT_EQ(collection.getItem(typeid(BehaviorItem), 0), behavior);
  EXPECT_EQ(collection.getItem(typeid(BehaviorItem), 1), nullptr);
}

TEST_F(ItemCollectionTest, RemoveItemsOfTypeReleasesEachItemOnceAndKeepsTheContainer) {
  asset::ItemCollection collection(&ids);
  auto first = makeNode();
  auto second = makeNode();
  ASSERT_TRUE(collection.addItem(first, typeid(asset::NodeItem)));
  ASSERT_TRUE(collection.addItem(second, typeid(asset::NodeItem)));
  EXPECT_FALSE(collection.isSourceDataReleased());
  collection.removeItemsOfType(typeid(asset::NodeItem));
  // The item is reachable through the container and through the id map, yet removal may release it
  // just once.
  EXPECT_EQ(first->releaseCalls, 1);
  EXPECT_EQ(second->releaseCalls, 1);
  EXPECT_TRUE(collection.getNodes().empty());
  EXPECT_NE(collection.findContainer(typeid(asset::NodeItem)), nullptr);
  EXPECT_EQ(collection.getItemById(first->assetId()), nullptr);
}

TEST_F(ItemCollectionTest, TypedItemsStayOutOfTheIdMap) {
  asset::ItemCollection collection(&ids);
  auto typed = std::make_shared<SourceItem>(ids.nextAssetId());
  collection.addTypedItem<asset::NodeItem>(typed);
  EXPECT_EQ(collection.getNodes().size(), 1u);
  EXPECT_EQ(collection.getItemById(typed->assetId()), nullptr);
  // The release does not reach an item that is missing from the id map, even though getNodes lists
  // it.
  collection.releaseSourceData();
  EXPECT_EQ(typed->releaseCalls, 0);
}

TEST_F(ItemCollectionTest, CopyItemsOfTypeSharesItemsAndSkipsKnownIds) {
  asset::ItemCollection source(&ids);
  asset::ItemCollection target(&ids);
  auto behavior = std::make_shared<BehaviorItem>(ids.nextAssetId());
  source.getOrCreateContainer(typeid(BehaviorItem));
  ASSERT_TRUE(source.addItem(behavior, typeid(BehaviorItem)));
  // target has no container for this type yet, so the first copy has to create one. The second
  // copy finds the id already present and adds nothing.
  target.copyItemsOfType(source, typeid(BehaviorItem));
  target.copyItemsOfType(source, typeid(BehaviorItem));
  ASSERT_EQ(target.getItemsOfType<BehaviorItem>().size(), 1u);
  EXPECT_EQ(target.getItemsOfType<BehaviorItem>()[0], behavior);
}

TEST_F(ItemCollectionTest, CopyAssignmentSharesItemsButNotContainers) {
  asset::ItemCollection source(&ids, "source");
  auto node = makeNode();
  ASSERT_TRUE(source.addItem(node, typeid(asset::NodeItem)));
  source.setRootNodeName("Armature");
  asset::ItemCollection target(&ids, "target");
  const auto targetId = target.assetId();
  // Assignment brings over the items and the root node name, while target keeps its own name and
  // id.
  target = source;
  EXPECT_EQ(target.name(), "target");
  EXPECT_EQ(target.assetId(), targetId);
  EXPECT_EQ(target.rootNodeName(), "Armature");
  EXPECT_EQ(target.getItemById(node->assetId()), node);
  // This empties target's container only. The node object is shared, however, so the release that
  // comes with the removal is visible through source as well.
  target.removeItemsOfType(typeid(asset::NodeItem));
  EXPECT_TRUE(target.getNodes().empty());
  EXPECT_EQ(source.getNodes().size(), 1u);
}

class CountingListener : public asset::TypedItemListener<asset::NodeItem> {
 public:
  void onItemAdded(const std::shared_ptr<asset::Item>&) override { ++added; }
  void onItemRemoved(const std::shared_ptr<asset::Item>&) override { ++removed; }
  int added = 0;
  int removed = 0;
};

TEST_F(ItemCollectionTest, TypedListenerSeesEachItemOfItsType) {
  asset::ItemCollection collection(&ids);
  ASSERT_TRUE(collection.addItem(makeNode(), typeid(asset::NodeItem)));
  ASSERT_TRUE(collection.addItem(makeNode(), typeid(asset::NodeItem)));
  CountingListener listener;
  // Both nodes were added before the listener existed, so it can count them only if this call
  // walks the collection's present items.
  listener.onCollectionAdded(collection);
  listener.onCollectionRemoved(collection);
  EXPECT_EQ(listener.added, 2);
  EXPECT_EQ(listener.removed, 2);
}

TEST(ItemCollectionDeathTest, AddingANullItemEndsTheProcess) {
  asset::AssetIdCounter ids;
  asset::ItemCollection collection(&ids);
  // The statement runs in a child process, so the expected abort does not end the test run.
  EXPECT_DEATH(collection.addItem(nullptr, typeid(asset::NodeItem)), "");
}

}  // namespace
