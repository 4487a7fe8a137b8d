#pragma once

#include <cstdint>
#include <memory>

#include "assets/asset_result.h"
#include "assets/item.h"
#include "assets/material_item.h"
#include "assets/skin_item.h"

namespace asset {

// The host's record of one primitive.
struct PrimitiveInfo {
  std::uint32_t primitiveId;
  std::uint32_t vertexBufferId;
  std::uint32_t morphTargetBufferId;
  std::uint32_t compactSkinningDataId;
  std::uint32_t indexCount;
  std::uint16_t minIndex;
  std::uint16_t maxIndex;
  std::uint32_t alphaMode;
  std::uint32_t materialTextureCount;
  std::uint32_t jointCount;
  std::int32_t skeletonRoot;
  std::uint32_t weightedVertexCount;
};

// What the host renders: an index list with its material, vertex data and skin.
class MeshPrimitiveItem : public Item {
 public:
  using Item::Item;

  virtual AssetResult copyIndices(std::uint16_t* destination) const = 0;
  AssetResult fillInfo(PrimitiveInfo& info) const;

  void setSkin(std::shared_ptr<SkinItem> skin) { skin_ = std::move(skin); }
  const std::shared_ptr<SkinItem>& skin() const { return skin_; }
  const std::shared_ptr<MaterialItem>& material() const { return material_; }
  std::uint32_t indexCount() const { return indexCount_; }
  std::uint16_t minIndex() const { return minIndex_; }
  std::uint16_t maxIndex() const { return maxIndex_; }
  std::uint32_t weightedVertexCount() const { return weightedVertexCount_; }

 protected:
  // Ids of the linked vertex buffer, morph target buffer and compact skinning data
  // (0 for none).
  virtual std::uint32_t vertexBufferId() const = 0;
  virtual std::uint32_t morphTargetBufferId() const = 0;
  virtual std::uint32_t compactSkinningDataId() const = 0;

  std::uint32_t indexCount_ = 0;
  std::uint16_t minIndex_ = 0;
  std::uint16_t maxIndex_ = 0xFFFE;
  std::uint32_t weightedVertexCount_ = 0;
  std::shared_ptr<MaterialItem> material_;
  std::shared_ptr<SkinItem> skin_;
};

}  // namespace asset
