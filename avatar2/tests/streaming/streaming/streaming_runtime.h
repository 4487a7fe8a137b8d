/*
 * Builds entities and packages directly against a running system, so no asset files are needed. A
 * package wraps a hierarchy and, if given, its encoding; entityWith creates an entity and passes
 * the package to its assets component, after which the streaming service can find a packing for
 * it. The system must be initialised before an entity is created or the service is fetched, since
 * both go through its context.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "animation/hierarchy.h"
#include "core/system_state.h"
#include "encoding_builder.h"
#include "rig/rt_rig_facet.h"
#include "animation/service/assets_component.h"
#include "assets/animation_items.h"
#include "assets/asset_id_source.h"
#include "assets/item_collection.h"
#include "behavior/system/behavior_system.h"
#include "entities/entity.h"
#include "tracking/input/input.h"
#include "streaming/streaming.h"

// Entities and packages of a running runtime, for the streaming tests and benchmarks.
namespace streaming_test {

inline avatar::streaming::Streaming& runningStreaming() {
  // The context hands out the interface; the cast gives tests the concrete class and its wider set
  // of methods. It holds as long as the registered facet is that class.
  return static_cast<avatar::streaming::Streaming&>(
      avatarSystem::getContext()->getFacet<avatar::streaming::IStreaming>());
}

inline avatar::Entity& createEntity(std::uint32_t features) {
  auto& context = *avatarSystem::getContext();
  // Value-initialised, so all settings but the features are zero.
  kyxAvatar2EntityCreateInfo info{};
  info.features = features;
  return avatar::Entity::create({info, context.getFacet<avatar::runtime_rig::IRtRigFacet>(),
                                 context.getFacet<avatar::streaming::IStreaming>(),
                                 context.getFacet<avatar::behavior::system::IBehaviorSystem>(),
                                 context.getFacet<input::IInput>()});
}

// The hierarchy with an encoding of it (none when the bytes are empty).
inline std::shared_ptr<asset::ItemCollection> package(asset::IAssetIdSource& ids,
                                                      const std::shared_ptr<animation::Hierarchy>& hierarchy,
                                                      const std::vector<std::uint8_t>& encoding) {
  auto collection = std::make_shared<asset::ItemCollection>(&ids, "avatar");
  collection->addItem(std::make_shared<asset::ModelAnimationHierarchy>(hierarchy, ids.nextAssetId()),
                      typeid(asset::ModelAnimationHierarchy));
  // Without bytes the collection carries the hierarchy alone, which is how tests get an entity
  // that has a skeleton but no packing.
  if (!encoding.empty()) {
    collection->getOrCreateContainer(typeid(asset::SkeletonEncodingItem));
    collection->addItem(std::make_shared<asset::SkeletonEncodingItem>(
                            std::shared_ptr<const avatar::streaming::ISkeletonEncodingDef>(loadEncoding(encoding)),
                            ids.nextAssetId(), "avatar.encoding"),
                        typeid(asset::SkeletonEncodingItem));
  }
  return collection;
}

// An entity of the features that has been handed the collection as a load would.
inline avatar::Entity& entityWith(std::uint32_t features, const std::shared_ptr<asset::ItemCollection>& collection) {
  avatar::Entity& entity = createEntity(features);
  // Called directly, so the package is in place when this function returns and no task has to run
  // first.
  entity.getComponent<animation::AssetsComponent>()->onCollectionLoaded(collection, 0);
  return entity;
}

}  // namespace streaming_test
