/*
 * Checks how loaded collections reach the components of an entity and how their requests change
 * state on the way. A collection that is ready to render is delivered inside addLoadedCollection;
 * one that is not stays pending until an updateAll finds it ready. The tests switch readiness by
 * hand and step frames with updateAll, while a recording component writes each delivery into a
 * vector that the test compares.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity_fixture.h"
#include "assets/item_collection.h"
#include "entities/lod/importance_component.h"

namespace {

// Every collection made here is given the address of this one counter, so it lives at namespace
// scope and outlasts them.
asset::AssetIdCounter assetIds;

// A collection whose readiness the test switches.
class DeferredCollection final : public asset::ItemCollection {
 public:
  explicit DeferredCollection(std::string_view name) : ItemCollection(&assetIds, name) {}
  bool isReadyToRender() const override { return ready; }
  bool ready = false;
};

// Writes down each collection delivered to its entity.
class RecordingComponent final : public entities::Component {
 public:
  RecordingComponent(avatar::Entity& entity, std::vector<std::string>& seen) : Component(entity), seen_(seen) {}
  void onCollectionLoaded(std::shared_ptr<asset::ItemCollection> collection, kyxAvatar2RequestId request) override {
    // Joins name and request, so a collection "ready" delivered for request 5 is recorded as
    // "ready@5" and a delivery under the wrong request would show.
    seen_.push_back(collection->name() + "@" + std::to_string(request));
  }

 private:
  std::vector<std::string>& seen_;
};

class EntityCollectionsTest : public EntityFixture {
 protected:
  // The recorder is attached before any collection is added, so that immediate deliveries are seen
  // as well.
  avatar::Entity& recorded() {
    avatar::Entity& entity = create(0);
    entity.addComponent(std::make_unique<RecordingComponent>(entity, seen));
    return entity;
  }
  std::vector<std::string> seen;
};

TEST_F(EntityCollectionsTest, AReadyCollectionIsDeliveredAtOnce) {
  avatar::Entity& entity = recorded();
  const kyxAvatar2RequestId request = startRequest();
  entity.addLoadedCollection(std::make_shared<asset::ItemCollection>(&assetIds, "ready"), request);
  EXPECT_EQ(seen, std::vector<std::string>{"ready@" + std::to_string(request)});
  EXPECT_EQ(requestState(request), loading::load_request::Success);
  EXPECT_EQ(entity.pendingCollectionCount(), 0u);
}

TEST_F(EntityCollectionsTest, PendingCollectionsWaitUntilReadyThenReactivateTheEntity) {
  avatar::Entity& entity = recorded();
  auto first = std::make_shared<DeferredCollection>("first");
  auto second = std::make_shared<DeferredCollection>("second");
  const kyxAvatar2RequestId a = startRequest(), b = startRequest();
  entity.addLoadedCollection(first, a);
  entity.addLoadedCollection(second, b);
  EXPECT_EQ(requestState(a), loading::load_request::ClientLoad);
  // Switched off by hand, so that the reactivation after the last delivery can be observed.
  entity.setActive(false);
  second->ready = true;
  // The second collection goes through although the first was added earlier: readiness decides,
  // not order. The entity stays inactive because one collection is still pending.
  avatar::Entity::updateAll(0.0f);
  EXPECT_EQ(seen, std::vector<std::string>{"second@" + std::to_string(b)});
  EXPECT_EQ(requestState(b), loading::load_request::Success);
  EXPECT_EQ(requestState(a), loading::load_request::ClientLoad);
  EXPECT_FALSE(entity.isActive());
  first->ready = true;
  avatar::Entity::updateAll(0.0f);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(requestState(a), loading::load_request::Success);
  EXPECT_TRUE(entity.isActive());
  EXPECT_EQ(entity.pendingCollectionCount(), 0u);
}

TEST_F(EntityCollectionsTest, TheLastPendingDeliveryPutsTheEntityFirstInLineForImportance) {
  avatar::Entity& entity = recorded();
  auto& importance = entity.addComponent(std::make_unique<avatar::lod::Component>(entity));
  auto collection = std::make_shared<DeferredCollection>("model");
  entity.addLoadedCollection(collection, startRequest());
  // Both updates pass a delta of 0, so elapsed time cannot account for the wait time's jump from 0
  // to 100000; only the delivery can.
  avatar::Entity::updateAll(0.0f);
  EXPECT_EQ(importance.waitTime, 0.0f);
  collection->ready = true;
  avatar::Entity::updateAll(0.0f);
  EXPECT_EQ(importance.waitTime, 100000.0f);
}

TEST_F(EntityCollectionsTest, ACancelledRequestStillDeliversButStaysCancelled) {
  avatar::Entity& entity = recorded();
  auto collection = std::make_shared<DeferredCollection>("late");
  const kyxAvatar2RequestId request = startRequest();
  entity.addLoadedCollection(collection, request);
  // Cancelling changes the request's state but does not withdraw the collection from the pending
  // ones, and the later delivery must not turn the state into Success.
  loading::load_request::cancel(request);
  collection->ready = true;
  avatar::Entity::updateAll(0.0f);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(requestState(request), loading::load_request::Cancelled);
}

TEST_F(EntityCollectionsTest, APendingStatusSettlesOnceNoLoadIsInFlight) {
  avatar::Entity& entity = recorded();
  entity.setStatus(avatar::Entity::Pending);
  avatar::Entity::updateAll(0.0f);
  EXPECT_EQ(entity.status(), avatar::Entity::Ready);
}

TEST_F(EntityCollectionsTest, AComponentAttachedLaterIsKeptOncePerType) {
  avatar::Entity& entity = recorded();
  std::vector<std::string> other;
  // recorded() has already attached a component of this type. The delivery below lands in seen and
  // not in other, so the earlier component stays and the returned reference is to that one.
  auto& kept = entity.addComponent(std::make_unique<RecordingComponent>(entity, other));
  entity.addLoadedCollection(std::make_shared<asset::ItemCollection>(&assetIds, "x"), 1);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(&kept, entity.getComponent<RecordingComponent>());
}

}  // namespace
