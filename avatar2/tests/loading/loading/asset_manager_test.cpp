#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../core/core/log_capture.h"
#include "runtime_services.h"
#include "loading/asset_loader.h"
#include "loading/asset_manager.h"
#include "loading/load_settings.h"
#include "assets/mesh_primitive_item.h"

namespace {

constexpr dyno::SystemTypeId kPayloadType{dyno::TypeID::None, dyno::SystemId::SdkCpp};

class Primitive final : public asset::MeshPrimitiveItem {
 public:
  using MeshPrimitiveItem::MeshPrimitiveItem;
  asset::AssetResult copyIndices(std::uint16_t*) const override { return asset::AssetResult::ok(); }

 private:
  std::uint32_t vertexBufferId() const override { return 0; }
  std::uint32_t morphTargetBufferId() const override { return 0; }
  std::uint32_t compactSkinningDataId() const override { return 0; }
};

// Records what the manager tells its listeners and its events, in order.
struct Journal : asset::IItemCollectionListener {
  void onCollectionAdded(const asset::ItemCollection& c) override { add("added", c.assetId()); }
  void onCollectionRemoved(const asset::ItemCollection& c) override { add("removed", c.assetId()); }
  void onItemAdded(const std::shared_ptr<asset::Item>&) override {}
  void onItemRemoved(const std::shared_ptr<asset::Item>&) override {}
  void add(const char* what, std::uint32_t id) { lines.push_back(std::string(what) + ":" + std::to_string(id)); }
  std::vector<std::string> lines;
};

class AssetManagerTest : public testing::Test {
 protected:
  AssetManagerTest() {
    manager_->addListener(journal_);
    loaded_.subscribe();
    unloaded_.subscribe();
  }

  std::shared_ptr<asset::ItemCollection> model() {
    auto collection = std::make_shared<asset::ItemCollection>(&services_.ids);
    collection->addItem(std::make_shared<Primitive>(services_.ids.nextId()), typeid(asset::MeshPrimitiveItem));
    return collection;
  }
  std::shared_ptr<asset::ItemCollection> animations() {
    return std::make_shared<asset::ItemCollection>(&services_.ids);
  }
  std::string id(const std::shared_ptr<asset::ItemCollection>& c) { return std::to_string(c->assetId()); }

  RuntimeServices services_;
  LogCapture log_;
  std::unique_ptr<loading::AssetManager> manager_ = std::make_unique<loading::AssetManager>(
      services_.init, *services_.http, services_.tasks, services_.ids, services_.requests, services_.client);
  std::shared_ptr<Journal> journal_ = std::make_shared<Journal>();
  const kyxAvatar2EntityLoadSettings settings_ = loading::defaultLoadSettings();

 private:
  void record(const char* what, const loading::AssetResourceInfo& info) {
    journal_->lines.push_back(std::string(what) + "(" + std::to_string(info.status) + "," +
                              std::to_string(info.resourceId) + ")");
  }
  events::EventDeclaration loadedDeclaration_{"OnAssetLoaded", kPayloadType};
  events::EventDeclaration unloadedDeclaration_{"OnAssetUnloaded", kPayloadType};
  events::EventSubscription loaded_ = loadedDeclaration_.subscribeFunction<loading::AssetResourceInfo>(
      [this](events::EventId, const loading::AssetResourceInfo& info) { record("OnAssetLoaded", info); });
  events::EventSubscription unloaded_ = unloadedDeclaration_.subscribeFunction<loading::AssetResourceInfo>(
      [this](events::EventId, const loading::AssetResourceInfo& info) { record("OnAssetUnloaded", info); });
};

TEST_F(AssetManagerTest, ModelIsAnnouncedFoundAndSweptWhenNobodyHoldsIt) {
  std::shared_ptr<asset::ItemCollection> collection = model();
  const std::string cid = id(collection);
  manager_->onAssetLoaded("file://a.glb", collection, settings_);
  EXPECT_EQ(manager_->getCollection(static_cast<std::int32_t>(collection->assetId())), collection);
  std::shared_ptr<asset::ItemCollection> found;
  ASSERT_TRUE(manager_->findCollection("file://a.glb", settings_, found));
  EXPECT_EQ(found, collection);
  found.reset();

  (void)manager_->update(0.0f);  // still held here
  collection.reset();
  (void)manager_->update(0.0f);
  EXPECT_EQ(journal_->lines, (std::vector<std::string>{"added:" + cid, "OnAssetLoaded(1," + cid + ")",
                                                       "OnAssetUnloaded(2," + cid + ")", "removed:" + cid}));
  EXPECT_FALSE(manager_->findCollection("file://a.glb", settings_, found));
}

TEST_F(AssetManagerTest, CollectionsWithoutPrimitivesAreNeverAnnounced) {
  std::shared_ptr<asset::ItemCollection> collection = animations();
  const std::string cid = id(collection);
  manager_->onAssetLoaded("file://a.anim", std::move(collection), settings_);
  (void)manager_->update(0.0f);
  EXPECT_EQ(journal_->lines, (std::vector<std::string>{"added:" + cid, "removed:" + cid}));
}

TEST_F(AssetManagerTest, FailedLoadIsReportedWithIdZero) {
  manager_->onAssetLoaded("file://a.glb", nullptr, settings_);
  EXPECT_EQ(journal_->lines, (std::vector<std::string>{"OnAssetLoaded(0,0)"}));
}

TEST_F(AssetManagerTest, UnknownKeysAreNotFoundButTakeAResourceId) {
  std::shared_ptr<asset::ItemCollection> found = model();
  const auto result = manager_->findCollection("file://never.glb", settings_, found);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), 0);
  EXPECT_EQ(found, nullptr);
  const std::int32_t resource = loading::resourceIdFor("file://never.glb", settings_);
  EXPECT_NE(resource, 0);
  EXPECT_EQ(loading::resourceIdFor("file://never.glb", settings_), resource);

  EXPECT_EQ(manager_->fetchCollection("missing"), nullptr);
  EXPECT_TRUE(log_.contains("Failed to fetch item with key (missing) - code (0)"));
}

TEST_F(AssetManagerTest, ReleaseAndReadyAnswerForKnownIdsOnly) {
  const std::shared_ptr<asset::ItemCollection> collection = model();
  manager_->onAssetLoaded("file://a.glb", collection, settings_);
  const auto assetId = static_cast<std::int32_t>(collection->assetId());
  EXPECT_TRUE(manager_->releaseResource(assetId));
  EXPECT_TRUE(manager_->resourceReadyToRender(assetId));
  EXPECT_FALSE(manager_->releaseResource(assetId + 1000));
  EXPECT_FALSE(manager_->resourceReadyToRender(assetId + 1000));
}

TEST_F(AssetManagerTest, ItemsAreFoundThroughTheirCollections) {
  const std::shared_ptr<asset::ItemCollection> collection = model();
  manager_->onAssetLoaded("file://a.glb", collection, settings_);
  const std::uint32_t primitiveId = collection->getItemsOfType<asset::MeshPrimitiveItem>()[0]->assetId();
  EXPECT_EQ(manager_->findCollectionOfItem(primitiveId), collection);
  EXPECT_EQ(manager_->findItem(primitiveId)->assetId(), primitiveId);
  EXPECT_EQ(manager_->findItem(primitiveId + 1000), nullptr);
}

// A second registration under the same URI and settings takes over the resource id;
// the first collection must still be dropped and announced once nobody holds it.
TEST_F(AssetManagerTest, ReplacedCollectionIsStillSweptAndAnnounced) {
  std::shared_ptr<asset::ItemCollection> first = model();
  const std::shared_ptr<asset::ItemCollection> second = model();
  const std::string firstId = id(first);
  manager_->onAssetLoaded("file://a.glb", first, settings_);
  manager_->onAssetLoaded("file://a.glb", second, settings_);
  first.reset();
  journal_->lines.clear();
  (void)manager_->update(0.0f);
  EXPECT_EQ(journal_->lines,
            (std::vector<std::string>{"OnAssetUnloaded(2," + firstId + ")", "removed:" + firstId}));
  EXPECT_EQ(manager_->getCollection(std::stoi(firstId)), nullptr);
  std::shared_ptr<asset::ItemCollection> found;
  ASSERT_TRUE(manager_->findCollection("file://a.glb", settings_, found));
  EXPECT_EQ(found, second);
}

TEST_F(AssetManagerTest, DestructionAnnouncesNothingForHeldCollections) {
  const std::shared_ptr<asset::ItemCollection> held = model();
  manager_->onAssetLoaded("file://a.glb", held, settings_);
  journal_->lines.clear();
  manager_.reset();
  EXPECT_TRUE(journal_->lines.empty());
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(AssetManagerTest, ListenersAreHeldOnce) {
  manager_->addListener(journal_);
  manager_->onAssetLoaded("file://a.anim", animations(), settings_);
  EXPECT_EQ(journal_->lines.size(), 1u);
  manager_->removeListener(journal_);
  manager_->onAssetLoaded("file://b.anim", animations(), settings_);
  EXPECT_EQ(journal_->lines.size(), 1u);
}

}  // namespace
