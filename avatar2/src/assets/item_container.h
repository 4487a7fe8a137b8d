#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/item.h"

namespace asset {

using ItemList = std::vector<std::shared_ptr<Item>>;

// The items of one type inside a collection, in insertion order. Items may hold
// empty entries; ids lists only the non-empty ones.
class ItemContainer {
 public:
  virtual ~ItemContainer() = default;
  virtual void clear() {
    ids.clear();
    items.clear();
  }
  void add(std::shared_ptr<Item> item) {
    if (item) ids.push_back(item->assetId());
    items.push_back(std::move(item));
  }

  std::vector<std::uint32_t> ids;
  ItemList items;
};

}  // namespace asset
