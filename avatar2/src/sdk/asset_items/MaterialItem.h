/*
 * Describes a material as an alpha mode and a list of texture slots, both fixed at construction.
 * Readers take the whole list by reference, valid while the item lives, or copy out one slot by
 * its index.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sdk/asset_items/AssetResult.h"
#include "sdk/asset_items/Item.h"

namespace asset {

// The numbers are part of the slot layout handed to the host, so renumbering changes what the host
// reads.
enum class MaterialTextureType : std::uint32_t {
  BaseColor = 0,
  Normal = 1,
  Occlusion = 2,
  MetallicRoughness = 3,
  Emissive = 4,
  Extension = 5,
};

// A slot without a texture names this image id; 0 means the texture was not resolved.
inline constexpr std::uint32_t kNoTextureImage = 0x7FFFFFFE;

// One texture slot as the host receives it (24 bytes).
struct MaterialTexture {
  MaterialTextureType type = MaterialTextureType::BaseColor;
  std::array<float, 4> factor{};
  std::uint32_t image = kNoTextureImage;
};
// 4 bytes of type, 16 of factors and 4 of image id; a new field or wider type breaks the build
// here.
static_assert(sizeof(MaterialTexture) == 24);

class MaterialItem : public Item {
 public:
  MaterialItem(std::uint32_t assetId, std::string_view name, std::int32_t alphaMode,
               std::vector<MaterialTexture> textures)
      : Item(assetId, name), alphaMode_(alphaMode), textures_(std::move(textures)) {}

  std::int32_t alphaMode() const { return alphaMode_; }
  const std::vector<MaterialTexture>& textures() const { return textures_; }
  // On a bad index, which for an empty list is any index, out keeps its old content.
  AssetResult getTextureByIndex(std::uint32_t index, MaterialTexture& out) const {
    if (index >= textures_.size()) return AssetResult::fail(AssetError::IndexOutOfRange);
    out = textures_[index];
    return AssetResult::ok();
  }

 private:
  std::int32_t alphaMode_;
  std::vector<MaterialTexture> textures_;
};

}  // namespace asset
