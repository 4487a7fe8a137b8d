/*
 * Defines the interface through which an image item describes itself and copies its data into a
 * caller's buffer of stated size.
 */
#pragma once

#include <cstdint>

#include "assets/asset_result.h"
#include "assets/item.h"

namespace asset {

// The image description handed to the host.
struct ImageInfo {
  // Six 32-bit fields leave no padding, so the struct takes 24 bytes.
  std::uint32_t assetId;
  std::uint32_t format;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t mipCount;
  std::uint32_t dataSize;
};

class ImageItem : public Item {
 public:
  using Item::Item;

  virtual AssetResult getInfo(ImageInfo& info) const = 0;
  virtual AssetResult copyData(void* destination, std::uint32_t destinationSize) const = 0;
  virtual std::uint32_t mipCount() const = 0;
  virtual std::uint32_t baseLevel() const = 0;
  virtual void setBaseLevel(std::uint32_t level) = 0;
};

}  // namespace asset
