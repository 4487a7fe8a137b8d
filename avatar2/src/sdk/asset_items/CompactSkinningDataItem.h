#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "sdk/asset_items/AssetResult.h"
#include "sdk/asset_items/Item.h"
#include "sdk/asset_items/VertexBufferItem.h"

namespace avatar::asset {

// One buffer of the compact skinning data as the host sizes it.
struct CompactBufferMetaData {
  std::uint32_t format = 0;  // ::asset::CompactDataFormat
  std::uint32_t sizeBytes = 0;
  std::uint32_t elementSizeBytes = 0;
  std::uint32_t count = 0;
  bool operator==(const CompactBufferMetaData&) const = default;
};

// A host buffer that a copy writes into.
struct CompactDestination {
  std::size_t size = 0;
  void* data = nullptr;
};

class CompactSkinningDataItem : public ::asset::Item {
 public:
  using Item::Item;
};

}  // namespace avatar::asset
