/*
 * Resolves animation lookups through the service facet of the current system context, fetched anew
 * on each call instead of being cached.
 */
#include "animation/service/api_lookups.h"

#include "core/system_state.h"
#include "animation/service/animation.h"
#include "assets/animation_items.h"

namespace animation {
namespace {

IAnimation& service() { return avatarSystem::getContext()->getFacet<IAnimation>(); }

}  // namespace

IAnimation& getAnimationService() { return service(); }

LayerRegistry& getAnimationLayerRegistry() { return service().getLayerRegistry(); }

const Hierarchy* getHierarchyForAssetId(std::uint32_t assetId) {
  std::shared_ptr<asset::Item> item;
  if (service().getAsset(assetId, item) != kyxAvatar2Result_Success) return nullptr;
  // The shared item is released on return, so the raw pointer lasts only while the loaded asset
  // holds the hierarchy.
  const auto* hierarchy = dynamic_cast<const asset::ModelAnimationHierarchy*>(item.get());
  return hierarchy != nullptr ? hierarchy->hierarchy().get() : nullptr;
}

}  // namespace animation
