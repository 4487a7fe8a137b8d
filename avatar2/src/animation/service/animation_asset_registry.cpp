/*
 * Holds one entry per asset id, sharing ownership of the item and, when one is given, of its
 * collection.
 */
#include "animation/service/animation_asset_registry.h"

#include "assets/item_collection.h"

namespace animation {

std::uint32_t AnimationAssetRegistry::registerAsset(const std::shared_ptr<asset::Item>& item,
                                                    std::shared_ptr<asset::ItemCollection> keepAlive) {
  if (!item) return 0;
  const std::uint32_t id = item->assetId();
  if (keepAlive) {
    // Only an entry without a keeper is dropped, so a second kept load of id 7 leaves the first in
    // place. Without this erase, try_emplace below would keep the old entry and the new keeper
    // would be lost.
    auto found = entries_.find(id);
    if (found != entries_.end() && !found->second.keepAlive) entries_.erase(found);
  }
  entries_.try_emplace(id, Entry{item, std::move(keepAlive)});
  return id;
}

kyxAvatar2Result AnimationAssetRegistry::getAsset(std::uint32_t assetId, std::shared_ptr<asset::Item>& item) const {
  auto found = entries_.find(assetId);
  if (found == entries_.end()) return kyxAvatar2Result_NotFound;
  item = found->second.item;
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result AnimationAssetRegistry::unloadAsset(std::uint32_t assetId) {
  return entries_.erase(assetId) == 0 ? kyxAvatar2Result_NotFound : kyxAvatar2Result_Success;
}

}  // namespace animation
