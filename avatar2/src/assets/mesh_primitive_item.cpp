/*
 * Fills the host's flat record of a primitive from its own counts, its linked buffers, and its
 * material and skin if present.
 */
#include "assets/mesh_primitive_item.h"

namespace asset {

AssetResult MeshPrimitiveItem::fillInfo(PrimitiveInfo& info) const {
  info.primitiveId = assetId();
  info.vertexBufferId = vertexBufferId();
  info.morphTargetBufferId = morphTargetBufferId();
  info.compactSkinningDataId = compactSkinningDataId();
  info.indexCount = indexCount_;
  info.minIndex = minIndex_;
  info.maxIndex = maxIndex_;
  // A primitive without a material reports 0 here, so the value alone does not show whether one
  // exists.
  info.alphaMode = material_ ? static_cast<std::uint32_t>(material_->alphaMode()) : 0;
  info.materialTextureCount = material_ ? static_cast<std::uint32_t>(material_->textures().size()) : 0;
  info.jointCount = skin_ ? static_cast<std::uint32_t>(skin_->joints().size()) : 0;
  info.skeletonRoot = skin_ ? skin_->skeleton() : 0;
  info.weightedVertexCount = weightedVertexCount_;
  return AssetResult::ok();
}

}  // namespace asset
