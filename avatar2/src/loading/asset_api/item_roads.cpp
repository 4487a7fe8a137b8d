/*
 * Looks up collections and items through the asset manager. The shutdown test comes first in each
 * lookup, so manager() is not called at all once shutdown has begun.
 */
#include "loading/asset_api/item_roads.h"

#include "core/system_state.h"
#include "loading/asset_manager.h"

namespace asset_api {
namespace {

loading::IAssetManager& manager() { return avatarSystem::getContext()->getFacet<loading::IAssetManager>(); }

}  // namespace

std::shared_ptr<asset::ItemCollection> findResource(kyxAvatar2ResourceId id) {
  return avatarSystem::isShuttingDown() ? nullptr : manager().getCollection(id);
}

std::shared_ptr<asset::Item> findAnyItem(std::uint32_t itemId) {
  return avatarSystem::isShuttingDown() ? nullptr : manager().findItem(itemId);
}

}  // namespace asset_api
