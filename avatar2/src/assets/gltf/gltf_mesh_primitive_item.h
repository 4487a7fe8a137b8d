/*
 * Ties one primitive of a mesh to the buffers and bounds made for it. The friend factory fills the
 * fields; the base class asks for buffer ids through the protected overrides. The item shares
 * ownership of its buffers and, until releaseSourceData, of the model that copyIndices reads.
 * Buffers and bounds remain available after that release.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/gltf/gltf_compact_skinning_data_item.h"
#include "assets/gltf/gltf_model.h"
#include "assets/gltf/gltf_morph_target_buffer_item.h"
#include "assets/gltf/gltf_vertex_buffer_item.h"
#include "assets/asset_id_source.h"
#include "assets/mesh_primitive_item.h"

namespace asset {

class GltfItemCollection;
class GltfMeshItem;

class GltfMeshPrimitiveItem final : public MeshPrimitiveItem {
 public:
  using MeshPrimitiveItem::MeshPrimitiveItem;

  bool isSourceDataReleased() const override { return !model_; }
  void releaseSourceData() override;
  AssetResult copyIndices(std::uint16_t* destination) const override;

  const std::shared_ptr<VertexBufferItem>& vertexBuffer() const { return vertexBuffer_; }
  // Null when the mesh was loaded without morph targets.
  const std::shared_ptr<MorphTargetBufferItem>& morphTargetBuffer() const { return morphTargetBuffer_; }
  const std::shared_ptr<avatar::asset::CompactSkinningDataItem>& compactSkinningData() const {
    return compactSkinningData_;
  }
  // Null once the mesh item is gone, so callers must test the result.
  std::shared_ptr<GltfMeshItem> mesh() const { return mesh_.lock(); }
  const std::array<float, 3>& boundsMin() const { return boundsMin_; }
  const std::array<float, 3>& boundsMax() const { return boundsMax_; }
  // Equal to the plain bounds unless the collection has default morph weights, in which case fixed
  // margins are added.
  const std::array<float, 3>& skinnedBoundsMin() const { return skinnedBoundsMin_; }
  const std::array<float, 3>& skinnedBoundsMax() const { return skinnedBoundsMax_; }

 protected:
  // Id 0 stands for an absent buffer in all three overrides.
  std::uint32_t vertexBufferId() const override { return vertexBuffer_ ? vertexBuffer_->assetId() : 0; }
  std::uint32_t morphTargetBufferId() const override {
    return morphTargetBuffer_ ? morphTargetBuffer_->assetId() : 0;
  }
  std::uint32_t compactSkinningDataId() const override {
    return compactSkinningData_ ? compactSkinningData_->assetId() : 0;
  }

 private:
  friend std::shared_ptr<GltfMeshPrimitiveItem> createGltfMeshPrimitiveItem(
      GltfItemCollection&, const tinygltf::Mesh&, const std::shared_ptr<GltfMeshItem>&, std::uint32_t,
      std::uint64_t&, const ItemList&, const std::vector<std::string>&, bool, IAssetIdSource&);
  void computeBounds(bool widenForMorphWeights);

  // Weak because the mesh item is handed its primitives through addPrimitive; a shared pointer
  // back could keep both alive forever.
  std::weak_ptr<GltfMeshItem> mesh_;
  std::shared_ptr<VertexBufferItem> vertexBuffer_;
  std::shared_ptr<MorphTargetBufferItem> morphTargetBuffer_;
  std::shared_ptr<avatar::asset::CompactSkinningDataItem> compactSkinningData_;
  std::array<float, 3> boundsMin_{};
  std::array<float, 3> boundsMax_{};
  std::array<float, 3> skinnedBoundsMin_{};
  std::array<float, 3> skinnedBoundsMax_{};
  // Empty means the source data was released. The model may be shared with other primitives, so
  // resetting it here drops just this item's hold.
  std::shared_ptr<gltf::Model> model_;
  // Not owned: it points into the mesh copy held by the mesh item's sourceMesh_, so it is valid no
  // longer than that copy.
  const tinygltf::Primitive* primitive_ = nullptr;
};

// Returns null for a mode other than triangles, a missing vertex buffer, or a missing morph buffer
// when morph targets are kept. missingMaterials is increased, never reset.
std::shared_ptr<GltfMeshPrimitiveItem> createGltfMeshPrimitiveItem(
    GltfItemCollection& collection, const tinygltf::Mesh& sourceMesh, const std::shared_ptr<GltfMeshItem>& mesh,
    std::uint32_t primitiveIndex, std::uint64_t& missingMaterials, const ItemList& materials,
    const std::vector<std::string>& morphTargetNames, bool keepMorphTargets, IAssetIdSource& idSource);

}  // namespace asset
