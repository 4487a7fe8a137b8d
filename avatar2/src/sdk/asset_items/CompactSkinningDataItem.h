#pragma once

#include "sdk/asset_items/Item.h"

namespace avatar::asset {

class CompactSkinningDataItem : public ::asset::Item {
 public:
  using Item::Item;
};

}  // namespace avatar::asset
