/*
 * These tests drive the animation service inside a running runtime, from a loaded collection to
 * the pose an entity puts out. A collection reaches an entity's AssetsComponent, which builds
 * resolvers from it; the hierarchy then gives the entity a layer stack, and the service's update
 * evaluates that stack into the AnimationOutputDataComponent. The fixture starts and shuts down
 * the runtime around each test, so a test that creates an entity destroys it at its end, while the
 * context still exists. Other tests cover id lookups, loads from host memory, layer events,
 * behaviour packages and the packings registered for streaming.
 */
#include <gtest/gtest.h>

#include "animation/clip.h"
#include "animation/clip_builder.h"
#include "animation/layers/clip_layer.h"
#include "animation/layers/hand_layer.h"
#include "animation/layers/layer_stack.h"
#include "clip_asset_bytes.h"
#include "system/system_lifecycle.h"
#include "log_capture.h"
#include "runtime_entities.h"
#include "core/system_state.h"
#include "tracking/input/input.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "animation/service/api_lookups.h"
#include "animation/service/assets_component.h"
#include "animation/service/avatar_asset_resolver.h"
#include "animation/service/update_component.h"
#include "animation/service/animation.h"
#include "loading/asset_manager.h"
#include "loading/load_settings.h"
#include "assets/animation_items.h"
#include "assets/original_item_collection.h"
#include "behavior/system/behavior_component.h"
#include "behavior/system/behavior_system.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity.h"
#include "core/events/event_declaration.h"
#include "core/events/event_sink.h"
#include "core/events/event_system.h"
#include "streaming/skeleton_packing.h"
#include "streaming/streaming.h"
#include "test_rigs.h"
#include "../../support/initialize_info.h"

namespace {

using animation_test::smallRig;

// A running system; the fixture builds entities and hands them collections as a load would.
class EntityAnimationTest : public animation_test::RuntimeEntitiesTest {
 protected:
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow. A failed start is therefore recorded and the test body still runs.
  EntityAnimationTest() {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(6);
    info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
    EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  }
  // Shutdown happens in the destructor body, before the members are destroyed, so ids_ and rig_
  // outlive the runtime that was given collections built from them.
  ~EntityAnimationTest() override { avatarSystem::shutdown(); }

  // The rig with a clip that moves joint 1 to x = 5 and sets float 0 to 2.
  std::shared_ptr<asset::ItemCollection> package() {
    // Each call makes a new collection with new items and ids, but the hierarchy item shares rig_.
    // Two packages in one test thus differ in identity and agree on the skeleton.
    auto collection = std::make_shared<asset::ItemCollection>(&ids_, "avatar");
    collection->addItem(std::make_shared<asset::ModelAnimationHierarchy>(rig_, ids_.nextAssetId()),
                        typeid(asset::ModelAnimationHierarchy));
    animation::ClipBuilder builder("wave", rig_, false, true, 0.1f);
    animation::Pose pose(rig_);
    pose.resetToDefault();
    pose.jointTransforms[1].translation.x = 5.0f;
    pose.floatValues[0] = 2.0f;
    // Both frames hold the same pose, so a sample at either frame or between them gives x = 5 and
    // float 2. The tests need not work out where an update of 0.05 lands in the clip.
    builder.addFrame(pose);
    builder.addFrame(pose);
    collection->addItem(std::make_shared<asset::ModelAnimationClip>(builder.build(), ids_.nextAssetId()),
                        typeid(asset::ModelAnimationClip));
    // This announces the collection to the asset manager and attaches it to no entity; a test does
    // that itself. The lookups by asset id in TheApiFindsHierarchiesAndTheLayerRegistry have only
    // this call to rely on.
    avatarSystem::getContext()->getFacet<loading::IAssetManager>().onAssetLoaded("test://avatar.zip", collection,
                                                                                 loading::defaultLoadSettings());
    return collection;
  }

  // One counter numbers collections and items alike, so an item's id and its collection's id can
  // be told apart in the checks.
  asset::AssetIdCounter ids_;
  // The assertions below count on its shape: 4 joints, 2 float channels, and a default x of 1 for
  // joints 1 and 2.
  std::shared_ptr<animation::Hierarchy> rig_ = smallRig();
};

// Follows the whole path once: hand over the collection, update the entity, add a layer, update
// the service, read the pose. The later tests take shortcuts into single parts of it.
TEST_F(EntityAnimationTest, AHandedOverCollectionAnimatesTheEntity) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  EXPECT_TRUE(animation().isAnimated(entity));
  EXPECT_EQ(animation::getUpdateComponent(entity.id()), nullptr) << "no stack before a hierarchy arrives";

  auto collection = package();
  entity.addLoadedCollection(collection, 0);
  // The handover here goes through the entity and its update. Other tests call
  // AssetsComponent::onCollectionLoaded directly and see the result without an entity update.
  entity.update();

  auto* update = entity.getComponent<animation::UpdateComponent>();
  // A reference, so the checks after each service update read the entity's current pose and not a
  // copy taken here.
  auto& output = entity.getComponent<entities::AnimationOutputDataComponent>()->pose;
  ASSERT_EQ(output.jointTransforms.size(), 4u) << "the output pose follows the new hierarchy";
  // The default of 1 differs from the clip's 5, so the later check for 5 can pass only once the
  // clip has been applied.
  EXPECT_EQ(output.jointTransforms[1].translation.x, 1.0f) << "and starts at its default pose";
  // Two different ids are kept: the first names the hierarchy item inside the package, the second
  // the collection that brought it.
  EXPECT_EQ(update->getHierarchyId(), collection->getItemsOfType<asset::ModelAnimationHierarchy>()[0]->assetId());
  EXPECT_EQ(update->getCurrentHierarchyAssetId(), collection->assetId());

  // Despite its name this lookup returns the entity's layer stack. The UpdateComponent itself
  // comes from getComponent, as above.
  animation::LayerStack* stack = animation::getUpdateComponent(entity.id());
  ASSERT_NE(stack, nullptr);
  auto clipLayer = std::make_shared<animation::ClipLayer>(0);
  // The reference carries just a name. The clip pointer is checked after addLayer, because a layer
  // on no stack has no entity whose resolver could find the clip.
  clipLayer->setClip(animation::NamedClipRef(std::string("wave")));
  clipLayer->setWeight(1.0f);
  stack->addLayer(clipLayer);
  ASSERT_NE(clipLayer->clip().clip, nullptr) << "the layer found its clip through the entity's resolver";

  animation().update(0.05f);
  EXPECT_FLOAT_EQ(output.jointTransforms[1].translation.x, 5.0f);
  EXPECT_FLOAT_EQ(output.floatValues[0], 2.0f);
  // The clip's pose left joint 2 at its default, so it must still read 1 while joint 1 moves to 5.
  EXPECT_FLOAT_EQ(output.jointTransforms[2].translation.x, 1.0f);

  entity.setActive(false);
  // With the clip's weight at 0 an evaluated stack would no longer hold joint 1 at 5. Finding 5
  // after the next update therefore shows that the inactive entity was skipped, not that it was
  // computed again with the same result.
  clipLayer->setWeight(0.0f);
  animation().update(0.05f);
  EXPECT_FLOAT_EQ(output.jointTransforms[1].translation.x, 5.0f) << "an inactive entity keeps its output pose";
  entity.destroy();
}

// Adds and removes one layer and checks that each step sends one event, in that order, naming both
// the layer and the stack.
TEST_F(EntityAnimationTest, TheStackAnnouncesLayersAddedAndRemoved) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  entity.getComponent<animation::AssetsComponent>()->onCollectionLoaded(package(), 0);
  animation::LayerStack* stack = animation::getUpdateComponent(entity.id());
  ASSERT_NE(stack, nullptr);
  const auto payloadType = events::cppPayloadTypeId(events::CppPayloadType::LayerInfo);
  events::EventDeclaration added("OnLayerAdded", payloadType);
  events::EventDeclaration removed("OnLayerRemoved", payloadType);
  // Declared before the sink, whose lambda captures it by reference, so it is destroyed after the
  // sink.
  std::vector<std::pair<events::EventId, animation::events::LayerInfo>> seen;
  events::EventFunctionSink sink([&](const events::Event& event) {
    EXPECT_EQ(event.payloadTypeId, payloadType);
    // The any_cast throws if the payload holds another type, so the cast checks the contained type
    // as well as reading it. One sink serves both events, and the stored id tells them apart.
    seen.emplace_back(event.id, std::any_cast<animation::events::LayerInfo>(event.payload));
    return true;
  });
  ASSERT_TRUE(events::subscribe(added.eventId(), &sink));
  ASSERT_TRUE(events::subscribe(removed.eventId(), &sink));

  auto layer = std::make_shared<animation::ClipLayer>(5);
  stack->addLayer(layer);
  stack->removeLayer(layer);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, added.id());
  EXPECT_EQ(seen[1].first, removed.id());
  for (const auto& [id, info] : seen) {
    EXPECT_EQ(info.layer, layer);
    EXPECT_EQ(info.stack, stack);
  }
  // The subscriptions were made with the address of a local sink, so they have to end before this
  // function returns.
  events::unsubscribe(added.id(), &sink);
  events::unsubscribe(removed.id(), &sink);
  entity.destroy();
}

// No entity is created here: the lookups work on what the asset manager was told, whether or not
// an entity uses it.
TEST_F(EntityAnimationTest, TheApiFindsHierarchiesAndTheLayerRegistry) {
  auto collection = package();
  const auto& items = collection->getItemsOfType<asset::ModelAnimationHierarchy>();
  // The pointer is compared, not the contents: the lookup must return the very hierarchy the item
  // was built with.
  EXPECT_EQ(animation::getHierarchyForAssetId(items[0]->assetId()), rig_.get());
  const auto& clips = collection->getItemsOfType<asset::ModelAnimationClip>();
  EXPECT_EQ(animation::getHierarchyForAssetId(clips[0]->assetId()), nullptr) << "a clip is no hierarchy";
  EXPECT_EQ(animation::getHierarchyForAssetId(9999), nullptr);
  // Comparing addresses shows that the free function and the service hand out the same registry,
  // so a layer type registered through one is visible through the other.
  EXPECT_EQ(&animation::getAnimationLayerRegistry(), &animation().getLayerRegistry());
}

// Binding the same hierarchy a second time must leave a full default pose behind, with neither
// lost nor doubled entries: still 4 joints and 2 floats.
TEST_F(EntityAnimationTest, RebindingTwiceKeepsTheDefaultPoseOfARenderedEntity) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_Rendering_Prims);
  auto& output = *entity.getComponent<entities::AnimationOutputDataComponent>();
  output.setHierarchy(rig_);
  output.setHierarchy(rig_);
  ASSERT_EQ(output.pose.jointTransforms.size(), 4u);
  ASSERT_EQ(output.pose.floatValues.size(), 2u);
  for (std::size_t j = 0; j < 4; ++j)
    EXPECT_TRUE(animation_test::near(output.pose.jointTransforms[j], rig_->defaultPose->jointTransforms[j])) << j;
  // The pose refers to its hierarchy weakly, hence the lock. Something else, here rig_, has to
  // keep the hierarchy alive.
  EXPECT_EQ(output.pose.hierarchy.lock(), rig_);
  entity.destroy();
}

// Covers loads from caller memory: two good loads first, then bad data and bad pointers, each of
// which must be refused with BadParameter.
TEST_F(EntityAnimationTest, BuffersFromTheHostLoadAsRegisteredAssets) {
  const animation_test::Bytes bytes = animation_test::clipAsset({});
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  ASSERT_EQ(animation().loadVersionedClipFromMemory(bytes.data(), bytes.size(), nullptr, &first),
            kyxAvatar2Result_Success);
  // The same bytes again, now with a JSON string where the first call passed null. Both forms are
  // accepted, and equal contents are not merged into one asset.
  ASSERT_EQ(animation().loadVersionedClipFromMemory(bytes.data(), bytes.size(), "{}", &second),
            kyxAvatar2Result_Success);
  EXPECT_NE(first, second) << "each load has a name of its own";
  std::shared_ptr<asset::Item> item;
  ASSERT_EQ(animation().getAsset(first, item), kyxAvatar2Result_Success);
  // A fatal check, because the next line casts statically and dereferences the result.
  ASSERT_NE(dynamic_cast<asset::ModelAnimationRtRigClip*>(item.get()), nullptr);
  EXPECT_EQ(static_cast<asset::ModelAnimationRtRigClip&>(*item).clip()->name, "walk");

  // Capturing begins after the successful loads, so the first error in the log belongs to the
  // first bad call, the hierarchy load.
  LogCapture log;
  const std::uint8_t garbage[16] = {};
  // Starts at a value other than 0, so the 0 expected afterwards proves that the failed load wrote
  // to it.
  std::uint32_t id = 77;
  EXPECT_EQ(animation().loadHierarchyFromMemory(garbage, sizeof garbage, &id), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(animation().loadAnimStateMachineFromMemory(garbage, sizeof garbage, &id), kyxAvatar2Result_BadParameter);
  // A null buffer with a nonzero size is refused, and so, on the next line, is a null result
  // pointer.
  EXPECT_EQ(animation().loadClipFromMemory(nullptr, 4, nullptr, &id), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(animation().loadClipFromMemory(bytes.data(), bytes.size(), nullptr, nullptr), kyxAvatar2Result_BadParameter);
  const auto errors = log.texts(logger::Level::Error);
  ASSERT_FALSE(errors.empty());
  // The compared text stops at 0x, which leaves the digits after it open.
  EXPECT_NE(errors.front().find("Cannot load resource for in-memory-buffer-anim-hier-0x"), std::string::npos)
      << errors.front();
}

// An entity without the animation feature is not animated at all. One with the feature but a
// collection lacking a hierarchy gets neither resolver nor stack, and the service's update must
// cope with that.
TEST_F(EntityAnimationTest, WithoutAHierarchyTheOutputIsTheDefaultPose) {
  avatar::Entity& still = create(0);
  EXPECT_FALSE(animation().isAnimated(still));
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  auto& assets = *entity.getComponent<animation::AssetsComponent>();
  auto clipsOnly = std::make_shared<asset::ItemCollection>(&ids_, "clips");
  assets.onCollectionLoaded(clipsOnly, 0);
  EXPECT_EQ(assets.getLegacyAssetResolver(), nullptr);
  animation().update(0.016f);
  EXPECT_EQ(animation::getUpdateComponent(entity.id()), nullptr);
  entity.destroy();
  still.destroy();
}

// A repeated handover must keep the resolver and the stack as the same objects, since layers
// already added live on that stack. The collection count of 1 shows that the package was not
// appended again.
TEST_F(EntityAnimationTest, TheSamePackageTwiceChangesNothing) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  auto collection = package();
  auto& assets = *entity.getComponent<animation::AssetsComponent>();
  assets.onCollectionLoaded(collection, 0);
  const auto resolver = assets.getLegacyAssetResolver();
  animation::LayerStack* stack = animation::getUpdateComponent(entity.id());
  assets.onCollectionLoaded(collection, 0);
  EXPECT_EQ(assets.getLegacyAssetResolver(), resolver);
  EXPECT_EQ(animation::getUpdateComponent(entity.id()), stack);
  EXPECT_EQ(static_cast<animation::AvatarAssetResolver&>(*resolver).collections().size(), 1u);
  entity.destroy();
}

TEST_F(EntityAnimationTest, DefaultPackagesJoinLikeOthersUnlessTheEntityHasOne) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  auto& assets = *entity.getComponent<animation::AssetsComponent>();
  auto rtRigDefault = package();
  // Makes this package known to the service as a default one. The component's later decisions
  // depend on that, so it comes before the first onCollectionLoaded.
  animation().onRtRigPackageLoaded("default_rtrig_package", rtRigDefault);
  // Created just before the handover, so that exactly one Info message is expected.
  LogCapture log;
  assets.onCollectionLoaded(rtRigDefault, 0);
  EXPECT_EQ(assets.legacyCollection(), rtRigDefault) << "added like any other package";
  ASSERT_EQ(log.texts(logger::Level::Info).size(), 1u);
  EXPECT_NE(log.texts(logger::Level::Info)[0].find("Adding the default RtRig package to a non RtRig entity"),
            std::string::npos);

  auto own = package();
  assets.onCollectionLoaded(own, 0);
  EXPECT_EQ(assets.legacyCollection(), own);
  // The same call that was accepted above now changes nothing: the entity has a package of its
  // own, and a default one must not replace it.
  assets.onCollectionLoaded(rtRigDefault, 0);
  EXPECT_EQ(assets.legacyCollection(), own) << "the default package (also the default anim package) is skipped now";
  entity.destroy();
}

// A behaviour package may arrive before the avatar's. It is stored at once, but its resolver is
// built only when the animation package is there too.
TEST_F(EntityAnimationTest, ABehaviourPackageIsSearchedFirstOnTheRuntimeRig) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  auto& assets = *entity.getComponent<animation::AssetsComponent>();
  auto behaviour = std::make_shared<asset::ItemCollection>(&ids_, "behaviour");
  // An empty clip is enough: the collection counts as a behaviour package with an RtRig clip in it
  // and no hierarchy.
  auto clip = std::make_unique<animation::Clip>();
  behaviour->addItem(std::make_shared<asset::ModelAnimationRtRigClip>(std::move(clip), ids_.nextAssetId()),
                     typeid(asset::ModelAnimationRtRigClip));
  assets.onCollectionLoaded(behaviour, 0);
  EXPECT_EQ(assets.behaviorCollection(), behaviour);
  EXPECT_EQ(assets.getBehaviorAssetResolver(), nullptr) << "waits for the animation package";

  auto avatarPackage = package();
  assets.onCollectionLoaded(avatarPackage, 0);
  const auto& resolver = static_cast<animation::AvatarAssetResolver&>(*assets.getBehaviorAssetResolver());
  // The order matters, as the vector is the search order: a name found in both collections comes
  // from the behaviour package.
  EXPECT_EQ(resolver.collections(),
            (std::vector<std::shared_ptr<const asset::ItemCollection>>{behaviour, avatarPackage}));
  // Of the three resolvers, the behaviour and RtRig ones answer with the runtime rig, and the
  // legacy one with the rig from the package.
  EXPECT_EQ(resolver.getHierarchy(), animation::getRtRigHierarchy());
  EXPECT_EQ(assets.getRtRigAssetResolver()->getHierarchy(), animation::getRtRigHierarchy());
  EXPECT_EQ(assets.getLegacyAssetResolver()->getHierarchy(), rig_);
  entity.destroy();
}

TEST_F(EntityAnimationTest, TheBehavioursFindAssetsThroughTheLegacyResolver) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem |
                                  kyxAvatar2EntityFeature_LegacyFaceBehaviors);
  auto* behaviour = entity.getComponent<avatar::behavior::system::BehaviorComponent>();
  ASSERT_NE(behaviour, nullptr);
  auto* update = entity.getComponent<animation::UpdateComponent>();
  // Called too early on purpose: with no resolver yet, the default layers must leave the context
  // null.
  update->createDefaultLayers();
  EXPECT_EQ(behaviour->animationContext(), nullptr) << "no resolver before the assets arrive";

  auto& assets = *entity.getComponent<animation::AssetsComponent>();
  assets.onCollectionLoaded(package(), 0);
  ASSERT_NE(assets.getLegacyAssetResolver(), nullptr);
  EXPECT_EQ(behaviour->animationContext(), assets.getLegacyAssetResolver());
  // Cleared by hand, so the last check can pass only if createDefaultLayers sets the context
  // itself.
  behaviour->setAnimationContext(nullptr);
  update->createDefaultLayers();
  EXPECT_EQ(behaviour->animationContext(), assets.getLegacyAssetResolver()) << "the default layers set it anew";
  entity.destroy();
}

// Sends every joint and channel as floats at every level.
class FloatEncoding final : public avatar::streaming::ISkeletonEncodingDef {
 public:
  // The joint name is ignored, and fill writes the same modes to each level, so no level keeps a
  // default-constructed entry.
  avatar::streaming::JointEncoding getJointEncoding(std::string_view) const override {
    avatar::streaming::JointEncoding encoding;
    encoding.modes.fill({avatar::streaming::PackVector::Float3, avatar::streaming::PackQuat::Float4,
                         avatar::streaming::PackVector::Float3});
    return encoding;
  }
  // Likewise for float channels: one mode for each level, whatever the name.
  avatar::streaming::ParameterEncoding getParameterEncoding(std::string_view) const override {
    avatar::streaming::ParameterEncoding encoding;
    encoding.fill(avatar::streaming::PackFloat::Float);
    return encoding;
  }
};

// Handing a package with encodings to an entity must register its packing with the streaming
// service. The packing is then found by the collection's id and by its own hash, and a second
// registration keeps the first object.
TEST_F(EntityAnimationTest, TheStreamingServiceBuildsThePackingsOnce) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  auto& streaming =
      static_cast<avatar::streaming::Streaming&>(avatarSystem::getContext()->getFacet<avatar::streaming::IStreaming>());
  const auto definition = std::make_shared<FloatEncoding>();
  // The encodings sit in two places: body.encoding in this original collection, which is nested in
  // the package as avatar.zip, and runtime_rig.encoding in the package itself.
  auto original = std::make_shared<asset::ItemCollection>(&ids_, "original");
  original->getOrCreateContainer(typeid(asset::SkeletonEncodingItem));
  original->addItem(std::make_shared<asset::SkeletonEncodingItem>(definition, ids_.nextAssetId(), "body.encoding"),
                    typeid(asset::SkeletonEncodingItem));
  auto collection = package();
  collection->getOrCreateContainer(typeid(asset::SkeletonEncodingItem));
  collection->addItem(
      std::make_shared<asset::SkeletonEncodingItem>(definition, ids_.nextAssetId(), "runtime_rig.encoding"),
      typeid(asset::SkeletonEncodingItem));
  collection->getOrCreateContainer(typeid(asset::OriginalItemCollection));
  collection->addItem(std::make_shared<asset::OriginalItemCollection>(ids_.nextAssetId(), "avatar.zip", original),
                      typeid(asset::OriginalItemCollection));

  entity.getComponent<animation::AssetsComponent>()->onCollectionLoaded(collection, 0);
  // The key is the id of the collection, whereas findHierarchyByAssetId below takes the id of the
  // hierarchy item.
  const auto packing = streaming.findEncoderByAssetId(collection->assetId());
  ASSERT_NE(packing, nullptr);
  EXPECT_EQ(packing->hierarchy, rig_);
  EXPECT_EQ(streaming.findEncoderByHash(packing->hash()), packing);
  const auto hierarchyItem = collection->getItemsOfType<asset::ModelAnimationHierarchy>()[0];
  EXPECT_EQ(streaming.findHierarchyByAssetId(hierarchyItem->assetId()), hierarchyItem);
  EXPECT_EQ(streaming.findEncoderByAssetId(original->assetId()), nullptr) << "the original has no hierarchy";

  // Registers the same collection directly. A rebuilt packing would be another object and fail the
  // pointer comparison that follows.
  streaming.registerPackings(*collection);
  EXPECT_EQ(streaming.findEncoderByAssetId(collection->assetId()), packing) << "an id registered before is kept";
  EXPECT_EQ(streaming.findEncoderByAssetId(9999), nullptr);
  entity.destroy();
}

}  // namespace
