/*
 * Checks the lookups that find animation data by name: a table of clips keyed by name and
 * hierarchy, a registry that builds masks for a rig, a shared context with string ids and deferred
 * events, and a registry holding a table per asset collection. The first tests use each class
 * alone with small hand-made clips. The fixture further down builds whole collections and passes
 * them to the registry, which gives them tables and a search order. Its tests then compare lookups
 * through one table with lookups that follow that order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../support/minimal_behavior.h"
#include "animation/clip.h"
#include "animation/hierarchy_mask.h"
#include "animation/tagged_clip.h"
#include "animation/tables/anim_table.h"
#include "animation/tables/animation_shared_context.h"
#include "animation/tables/anim_table_registry.h"
#include "animation/tables/mask_registry.h"
#include "assets/animation_items.h"
#include "core/events/event_sink.h"
#include "test_rigs.h"

namespace {

// Fills in just the fields that the table uses as its key, so a clip made here holds no motion and
// serves for lookups alone.
std::shared_ptr<animation::Clip> clipFor(const char* name, std::uint16_t version, const char* hierarchy = "rig") {
  auto clip = std::make_shared<animation::Clip>();
  clip->name = name;
  clip->hierarchyVersion = version;
  clip->hierarchyName = hierarchy;
  return clip;
}

TEST(AnimTable, KeysByNameAndExactHierarchy) {
  animation::AnimTable table;
  auto first = clipFor("walk", 1);
  EXPECT_TRUE(table.registerClip(first));
  // A second clip with the same name, hierarchy and version is refused although it is a different
  // object, and the first stays registered, as the pointer comparison below shows. Another version
  // counts as another key.
  EXPECT_FALSE(table.registerClip(clipFor("walk", 1)));
  EXPECT_FALSE(table.registerClip(nullptr));
  EXPECT_TRUE(table.registerClip(clipFor("walk", 2)));
  EXPECT_EQ(table.getClip("rig", 1, "walk"), first);
  EXPECT_NE(table.getClip("rig", 2, "walk"), nullptr);
  // There is no fallback to a neighbouring version, and the hierarchy name is compared with its
  // case.
  EXPECT_EQ(table.getClip("rig", 3, "walk"), nullptr);
  EXPECT_EQ(table.getClip("Rig", 1, "walk"), nullptr);

  auto tags = std::make_shared<animation::TaggedClip>();
  tags->name = "tags";
  tags->animationName = "walk";
  tags->hierarchyName = "rig";
  EXPECT_TRUE(table.registerTaggedClip(tags));
  // The version was left at its default, which version 0 finds. The key is the tagged clip's own
  // name; the animation it refers to does not lead to it.
  EXPECT_EQ(table.getTaggedClip("rig", 0, "tags"), tags);
  EXPECT_EQ(table.getTaggedClip("rig", 0, "walk"), nullptr);
  EXPECT_FALSE(table.registerMask(nullptr));
}

TEST(AnimTable, KeyHashDependsOnEveryPart) {
  animation::AnimTableKeyHash hash;
  const animation::AnimTableKey key{"a", 1, "h"};
  EXPECT_EQ(hash(key), hash(animation::AnimTableKey{"a", 1, "h"}));
  // Different keys are allowed to share a hash, so these lines do not state a general rule. They
  // change one field at a time to show that each field enters the result.
  EXPECT_NE(hash(key), hash(animation::AnimTableKey{"a", 2, "h"}));
  EXPECT_NE(hash(key), hash(animation::AnimTableKey{"b", 1, "h"}));
  EXPECT_NE(hash(key), hash(animation::AnimTableKey{"a", 1, "g"}));
}

TEST(MaskRegistry, LastDefinitionWinsAndEachCallBuildsANewMask) {
  auto rig = animation_test::smallRig();
  animation::MaskRegistry registry;
  registry.registerMask({"upper", {"b", "root"}, {"f1"}});
  auto mask = registry.getMask(rig, "upper");
  ASSERT_TRUE(mask);
  // The mask follows the rig's joint order, not the order in the definition: root is entry 0 and b
  // is entry 2, whichever is listed first.
  EXPECT_EQ(mask->mask->jointMask, (std::vector<std::uint8_t>{1, 0, 1, 0})) << "no ancestors are added";
  EXPECT_EQ(mask->mask->floatMask, (std::vector<std::uint8_t>{0, 1}));
  EXPECT_EQ(mask->hierarchyName, "small");
  auto again = registry.getMask(rig, "upper");
  // The two masks are separate objects with equal contents, so callers cannot rely on pointer
  // equality to recognise a mask.
  EXPECT_NE(again, mask);
  EXPECT_EQ(again->mask->jointMask, mask->mask->jointMask);

  // The middle definition selects the same joints as the first, and the last selects c alone. A
  // result of 0, 0, 0, 1 shows that definitions replace one another and are not merged.
  registry.registerMask({"upper", {"root", "b"}, {"f1"}});
  registry.registerMask({"upper", {"c"}, {}});
  EXPECT_EQ(registry.getMask(rig, "upper")->mask->jointMask, (std::vector<std::uint8_t>{0, 0, 0, 1}));
  EXPECT_EQ(registry.getMask(rig, "lower"), nullptr);
}

TEST(AnimationSharedContext, OwnsItsStringIds) {
  animation::AnimationSharedContext context;
  const std::uint64_t id = context.getStringId("phase");
  EXPECT_NE(id, 0u);
  EXPECT_EQ(context.getStringId("phase"), id);
  EXPECT_EQ(context.getStringId(""), 0u);
  // Returns the id itself when the context knows it and 0 when it does not, so the result is an id
  // rather than a bool.
  EXPECT_EQ(context.isValidStringId(id), id);
  EXPECT_EQ(context.isValidStringId(id + 1), 0u);
  EXPECT_TRUE(context.animTable().registerClip(clipFor("walk", 0)));
}

TEST(AnimationSharedContext, DeliversDeferredEventsInOrderOnDispatch) {
  animation::AnimationSharedContext context;
  const events::EventId first = context.getStringId("first");
  const events::EventId second = context.getStringId("second");
  const events::EventId queuedByHandler = context.getStringId("queuedByHandler");
  std::vector<events::EventId> received;
  // The type is written out because the lambda names handler, which auto would not allow inside
  // its own initializer. Capturing by reference works since the pointer is set before the first
  // dispatch, and it avoids a sink that owns itself.
  std::shared_ptr<events::EventFunctionSink> handler = std::make_shared<events::EventFunctionSink>([&](const events::Event& event) {
    received.push_back(event.id);
    if (event.id == first) {
      // Queues another event while the dispatch is running. It is expected in the same dispatch,
      // behind the events that were already waiting.
      EXPECT_TRUE(context.deferredEvents().push(handler, events::Event(queuedByHandler)));
    }
    return true;
  });
  auto gone = std::make_shared<events::EventFunctionSink>([&](const events::Event& event) {
    ADD_FAILURE() << "delivered to a handler that is gone: " << event.id;
    return true;
  });

  ASSERT_TRUE(context.deferredEvents().push(handler, events::Event(first)));
  ASSERT_TRUE(context.deferredEvents().push(gone, events::Event(first)));
  ASSERT_TRUE(context.deferredEvents().push(handler, events::Event(second)));
  // Releases the test's only reference between push and dispatch. The queue must not keep the sink
  // alive, and has to skip its event without holding up the one queued after it.
  gone.reset();
  EXPECT_TRUE(received.empty());

  context.dispatchDeferredEvents();
  EXPECT_EQ(received, (std::vector<events::EventId>{first, second, queuedByHandler}));
  EXPECT_TRUE(context.deferredEvents().empty());

  // A second dispatch adds nothing: delivered events have left the queue.
  context.dispatchDeferredEvents();
  EXPECT_EQ(received.size(), 3u);
}

}  // namespace

namespace {

// Collections made for the registry: clips, tagged clips and behaviours by name.
class AnimTableRegistryTest : public ::testing::Test {
 protected:
  // Builds a collection with the requested kinds of item. Clips get hierarchy "rig" in version 1,
  // so lookups have to ask for exactly that. With an empty list and no tagged name, the collection
  // holds no clip of either kind.
  std::shared_ptr<asset::ItemCollection> collection(std::vector<const char*> clips, bool behavior = false,
                                                    const char* tagged = nullptr) {
    auto made = std::make_shared<asset::ItemCollection>(&ids_, "c");
    for (const char* name : clips) {
      // The item takes sole ownership of its clip, so the shared one from clipFor is copied.
      auto clip = std::make_unique<animation::Clip>(*clipFor(name, 1));
      made->addItem(std::make_shared<asset::ModelAnimationRtRigClip>(std::move(clip), ids_.nextAssetId()),
                    typeid(asset::ModelAnimationRtRigClip));
    }
    if (tagged != nullptr) {
      made->getOrCreateContainer(typeid(asset::AnimationTaggedClipItem));
      auto tags = std::make_shared<animation::TaggedClip>();
      tags->name = tagged;
      tags->hierarchyName = "rig";
      tags->hierarchyVersion = 1;
      made->addItem(std::make_shared<asset::AnimationTaggedClipItem>(tags, ids_.nextAssetId()),
                    typeid(asset::AnimationTaggedClipItem));
    }
    if (behavior) {
      made->getOrCreateContainer(typeid(asset::BehaviorItem));
      made->addItem(asset::makeBehaviorItem(test_support::kMinimalBehavior, "b", ids_.nextAssetId()), typeid(asset::BehaviorItem));
    }
    return made;
  }

  // Collections keep a pointer to this counter, so it has to outlive them; the tests hold theirs
  // in locals, which end before the fixture does.
  asset::AssetIdCounter ids_;
  animation::AnimTableRegistry registry_;
};

TEST_F(AnimTableRegistryTest, CollectionsWithoutClipsGetNoTable) {
  auto behaviourOnly = collection({}, true);
  registry_.onCollectionAdded(*behaviourOnly);
  EXPECT_EQ(registry_.findTable(behaviourOnly->assetId()), nullptr);
  // Naming a collection that has no table leaves the order empty, so the order does not gather ids
  // that lead nowhere.
  registry_.addToSearchOrder(behaviourOnly->assetId());
  EXPECT_TRUE(registry_.searchOrder().empty());
}

TEST_F(AnimTableRegistryTest, OnlyBehaviourCollectionsJoinTheSearchOrder) {
  auto plain = collection({"walk"}, false, "steps");
  auto withBehaviour = collection({"run"}, true);
  registry_.onCollectionAdded(*plain);
  // This collection has a behaviour and joins the search order as it is added. The plain one gets
  // a table that can be reached by its id, but getClip() does not look there yet.
  registry_.onCollectionAdded(*withBehaviour);
  ASSERT_NE(registry_.findTable(plain->assetId()), nullptr);
  EXPECT_NE(registry_.findTable(plain->assetId())->getTaggedClip("rig", 1, "steps"), nullptr);
  EXPECT_EQ(registry_.getClip("rig", 1, "walk"), nullptr) << "not searched until named";
  EXPECT_NE(registry_.getClip("rig", 1, "run"), nullptr);

  registry_.addToSearchOrder(plain->assetId());
  // Adding an id that is already present appends it again, which leaves it both first and last.
  registry_.addToSearchOrder(withBehaviour->assetId());
  EXPECT_EQ(registry_.searchOrder(),
            (std::vector<std::uint32_t>{withBehaviour->assetId(), plain->assetId(), withBehaviour->assetId()}));
  EXPECT_NE(registry_.getClip("rig", 1, "walk"), nullptr);

  // Removal takes out both entries of the id along with its table, and keeps the plain collection
  // in place.
  registry_.onCollectionRemoved(*withBehaviour);
  EXPECT_EQ(registry_.searchOrder(), (std::vector<std::uint32_t>{plain->assetId()}));
  EXPECT_EQ(registry_.getClip("rig", 1, "run"), nullptr);
  EXPECT_EQ(registry_.findTable(withBehaviour->assetId()), nullptr);
}

TEST_F(AnimTableRegistryTest, FirstTableOfAnAssetIdStays) {
  // Hands out the same id each time, which makes two collections collide on 77.
  struct SameId final : asset::IAssetIdSource {
    std::uint32_t nextAssetId() override { return 77; }
  } sameId;
  asset::ItemCollection first(&sameId, "first");
  // The assignment brings in the contents, while the lookup by 77 below relies on the collection
  // keeping its own id.
  first = *collection({"walk"});
  asset::ItemCollection second(&sameId, "second");
  second = *collection({"run"});
  registry_.onCollectionAdded(first);
  registry_.onCollectionAdded(second);
  animation::AnimTable* table = registry_.findTable(77);
  ASSERT_NE(table, nullptr);
  // The second collection neither replaces the first table nor adds its clips to it.
  EXPECT_NE(table->getClip("rig", 1, "walk"), nullptr);
  EXPECT_EQ(table->getClip("rig", 1, "run"), nullptr);
}

}  // namespace
