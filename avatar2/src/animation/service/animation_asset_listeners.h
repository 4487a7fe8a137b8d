#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "animation/service/animation_asset_registry.h"
#include "assets/animation_items.h"
#include "assets/item_collection_listener.h"

namespace animation {

// Registers every item of one animation type that the asset manager announces, and
// unloads it again when it goes.
template <typename ItemType>
class AnimationAssetListener : public asset::TypedItemListener<ItemType> {
 public:
  explicit AnimationAssetListener(AnimationAssetRegistry& registry) : registry_(registry) {}
  void onItemAdded(const std::shared_ptr<asset::Item>& item) override { registry_.registerAsset(item, nullptr); }
  void onItemRemoved(const std::shared_ptr<asset::Item>& item) override {
    if (item) registry_.unloadAsset(item->assetId());
  }

 protected:
  AnimationAssetRegistry& registry_;
};

using ClipListener = AnimationAssetListener<asset::ModelAnimationClip>;
using RtRigClipListener = AnimationAssetListener<asset::ModelAnimationRtRigClip>;
using HierListener = AnimationAssetListener<asset::ModelAnimationHierarchy>;

// Registers state machines and finds them by name; the first one of a name keeps it.
class StateMachineListener final : public AnimationAssetListener<asset::AnimStatMachineDefItem> {
 public:
  using AnimationAssetListener::AnimationAssetListener;
  void onItemAdded(const std::shared_ptr<asset::Item>& item) override;
  void onItemRemoved(const std::shared_ptr<asset::Item>& item) override;
  std::shared_ptr<asset::AnimStatMachineDefItem> find(const std::string& name) const;

 private:
  std::unordered_map<std::uint64_t, std::shared_ptr<asset::AnimStatMachineDefItem>> byName_;
};

}  // namespace animation
