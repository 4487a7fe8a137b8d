/*
 * Gives images an item type of their own, with nothing beyond Item's constructors.
 */
#pragma once

#include "sdk/asset_items/Item.h"

namespace asset {

class ImageItem : public Item {
 public:
  using Item::Item;
};

}  // namespace asset
