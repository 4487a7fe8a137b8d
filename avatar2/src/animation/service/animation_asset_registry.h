#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "kyxAvatar2/kyxAvatar2_Types.h"

namespace asset {
class Item;
class ItemCollection;
}  // namespace asset

namespace animation {

// The loaded animation assets by asset id, each with the collection that keeps it
// alive when it was loaded from memory.
class AnimationAssetRegistry {
 public:
  // Answers the item's id; no item is registered as 0 and leaves the registry as it was. A kept-alive entry replaces one without a
  // keeper; otherwise an existing entry stays.
  std::uint32_t registerAsset(const std::shared_ptr<asset::Item>& item,
                              std::shared_ptr<asset::ItemCollection> keepAlive);
  // NotFound, with the output unchanged, for an id that is not registered.
  kyxAvatar2Result getAsset(std::uint32_t assetId, std::shared_ptr<asset::Item>& item) const;
  kyxAvatar2Result unloadAsset(std::uint32_t assetId);

 private:
  struct Entry {
    std::shared_ptr<asset::Item> item;
    std::shared_ptr<asset::ItemCollection> keepAlive;
  };
  std::unordered_map<std::uint32_t, Entry> entries_;
};

}  // namespace animation
