#pragma once

#include <memory>

#include "assets/gltf/gltf_model.h"
#include "assets/skin_item.h"

namespace asset {

class GltfSkinItem final : public SkinItem {
 public:
  using SkinItem::SkinItem;
  // Nothing when the skin's joints or inverse bind matrices are unusable.
  static std::shared_ptr<GltfSkinItem> create(const gltf::Model& model, const tinygltf::Skin& skin,
                                              std::uint32_t assetId);
  AssetResult copyJoints(void* destination, std::uint32_t destinationSize) const override;
};

}  // namespace asset
