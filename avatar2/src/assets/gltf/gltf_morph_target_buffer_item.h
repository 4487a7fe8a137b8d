/*
 * Declares a morph target buffer backed by a loaded glTF model, and a lookup that reuses one for
 * primitives whose targets are equal. Deltas are read from the model on demand, so copying works
 * until the source is released.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/gltf/gltf_model.h"
#include "assets/item_collection.h"
#include "assets/morph_target_buffer_item.h"

namespace asset {

class GltfMorphTargetBufferItem final : public MorphTargetBufferItem {
 public:
  GltfMorphTargetBufferItem(std::uint32_t assetId, std::shared_ptr<gltf::Model> model,
                            const tinygltf::Primitive* primitive, const std::vector<std::string>& names);

  bool isSourceDataReleased() const override { return !model_; }
  void releaseSourceData() override;
  AssetResult copyPositionDeltas(std::int32_t target, float* destination, std::uint32_t size,
                                 std::uint32_t stride) const override;
  AssetResult copyNormalDeltas(std::int32_t target, float* destination, std::uint32_t size,
                               std::uint32_t stride) const override;
  AssetResult copyTangentDeltas(std::int32_t target, float* destination, std::uint32_t size,
                                std::uint32_t stride) const override;

  // Null once the source is released, which makes getGltfMorphTargetBufferItem pass the item over.
  const tinygltf::Primitive* primitive() const { return primitive_; }

 private:
  // The three public copies call this with their own Delta; size and stride are in bytes.
  AssetResult copyDeltas(Delta delta, std::int32_t target, float* destination, std::uint32_t size,
                         std::uint32_t stride) const;

  std::shared_ptr<gltf::Model> model_;
  // Not owned: it must stay valid until releaseSourceData, which holding model_ ensures when the
  // primitive belongs to that model.
  const tinygltf::Primitive* primitive_;
};

std::shared_ptr<MorphTargetBufferItem> getGltfMorphTargetBufferItem(ItemCollection& collection,
                                                                    std::shared_ptr<gltf::Model> model,
                                                                    const tinygltf::Primitive& primitive,
                                                                    const std::vector<std::string>& names,
                                                                    std::uint32_t assetId);

}  // namespace asset
