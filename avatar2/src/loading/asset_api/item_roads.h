#pragma once

#include <cstdint>
#include <memory>

#include "kyxAvatar2/kyxAvatar2_Asset.h"

namespace asset {
class Item;
class ItemCollection;
}  // namespace asset

// How the asset exports find what they read: through the asset manager, under its
// shared lock, holding what they found for the length of the call. While the system
// shuts down (the manager may be torn down) nothing is found.
namespace asset_api {

std::shared_ptr<asset::ItemCollection> findResource(kyxAvatar2ResourceId id);
// The first item under the id in any collection.
std::shared_ptr<asset::Item> findAnyItem(std::uint32_t itemId);

// The item under the id when it is of type T, else empty.
template <class T>
std::shared_ptr<T> findItem(std::uint32_t itemId) {
  return std::dynamic_pointer_cast<T>(findAnyItem(itemId));
}

}  // namespace asset_api
