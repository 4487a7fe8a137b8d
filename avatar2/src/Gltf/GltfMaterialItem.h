#pragma once

#include <cstdint>
#include <memory>

#include "Gltf/GltfModel.h"
#include "sdk/asset_items/AssetIdSource.h"
#include "sdk/asset_items/ItemContainer.h"
#include "sdk/asset_items/MaterialItem.h"

namespace asset {

// A glTF material: alpha mode and the texture slots of its standard textures.
class GltfMaterialItem final : public MaterialItem {
 public:
  using MaterialItem::MaterialItem;
  static std::shared_ptr<GltfMaterialItem> create(const gltf::Model& model, std::int32_t materialIndex,
                                                  const ItemList& imageItems, std::uint32_t assetId);
};

// The one material that primitives without a usable material share.
void createDefaultMaterial(IAssetIdSource& idSource);
void releaseDefaultMaterial();
std::shared_ptr<MaterialItem> defaultMaterial();

}  // namespace asset

namespace gltf {
// The asset id of the image item that holds a texture's image: kNoTextureImage for
// texture -1, 0 when it cannot be resolved.
std::uint32_t resolveTextureImage(const Model& model, const asset::ItemList& imageItems, std::int32_t textureIndex);
}  // namespace gltf
