#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/clip.h"
#include "rig/rt_rig_facet.h"
#include "animation/service/animation.h"
#include "loading/asset_manager.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "scripted_manifest.h"
#include "test_rigs.h"
#include "../../support/no_asset_manager.h"

namespace animation_test {

using NoAssetManager = test_support::NoAssetManager;

// An animation service over idle services, and collections announced to its
// listeners as the asset manager would.
class AnimationServiceTest : public ::testing::Test {
 protected:
  // The collection starts empty and unannounced; the service hears of it only through announce.
  std::shared_ptr<asset::ItemCollection> newCollection(const char* name = "c") {
    return std::make_shared<asset::ItemCollection>(&ids_, name);
  }
  std::shared_ptr<asset::ModelAnimationClip> addClip(asset::ItemCollection& collection, const char* name,
                                                     const animation::Hierarchy& hierarchy) {
    // The clip has no frames or channels. It carries only its name and the name and version of its
    // hierarchy, so it suits lookups and matching, not sampling.
    auto clip = std::make_unique<animation::Clip>();
    clip->name = name;
    clip->hierarchyName = hierarchy.name;
    clip->hierarchyVersion = hierarchy.version;
    auto item = std::make_shared<asset::ModelAnimationClip>(std::move(clip), ids_.nextAssetId());
    collection.addItem(item, typeid(asset::ModelAnimationClip));
    return item;
  }
  std::shared_ptr<asset::ModelAnimationHierarchy> addHierarchy(asset::ItemCollection& collection,
                                                               std::shared_ptr<const animation::Hierarchy> hierarchy) {
    // The item shares the caller's hierarchy instead of copying it, so tests can compare pointers.
    auto item = std::make_shared<asset::ModelAnimationHierarchy>(std::move(hierarchy), ids_.nextAssetId());
    collection.addItem(item, typeid(asset::ModelAnimationHierarchy));
    return item;
  }
  template <typename ItemType, typename... Args>
  std::shared_ptr<ItemType> addItem(asset::ItemCollection& collection, Args&&... args) {
    // Creates the container for the type before adding, a step addClip and addHierarchy do
    // without. The arguments go to the item's constructor unchanged, so the caller supplies an
    // asset id where one is needed.
    collection.getOrCreateContainer(typeid(ItemType));
    auto item = std::make_shared<ItemType>(std::forward<Args>(args)...);
    collection.addItem(item, typeid(ItemType));
    return item;
  }
  // As the asset manager tells the service's listeners.
  void announce(const asset::ItemCollection& collection) {
    // Fill the collection first: listeners see it as it is at this moment.
    for (const auto& listener : animation_.listeners()) listener->onCollectionAdded(collection);
  }
  void withdraw(const asset::ItemCollection& collection) {
    for (const auto& listener : animation_.listeners()) listener->onCollectionRemoved(collection);
  }

  asset::AssetIdCounter ids_;
  avatar::runtime_rig::RtRigFacet rig_{false};
  ScriptedManifest manifest_;
  NoAssetManager assets_;
  // Must stay below the three members it is built from: members are constructed in declaration
  // order and destroyed in reverse.
  animation::Animation animation_{rig_, manifest_, assets_};
  std::shared_ptr<animation::Hierarchy> hierarchy_ = smallRig();
};

}  // namespace animation_test
