#pragma once

#include <memory>

#include "assets/item_collection.h"

namespace asset {

// Keeps a collection as it was loaded inside a collection that is rebuilt from it.
class OriginalItemCollection : public Item {
 public:
  OriginalItemCollection(std::uint32_t assetId, std::string_view name, std::shared_ptr<ItemCollection> original)
      : Item(assetId, name), original_(std::move(original)) {}
  const std::shared_ptr<ItemCollection>& original() const { return original_; }

 private:
  std::shared_ptr<ItemCollection> original_;
};

}  // namespace asset
