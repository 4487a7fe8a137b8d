/*
 * Declares a vertex buffer item that serves one primitive's attributes by copying them into
 * buffers the caller supplies, each with its own stride. The copies draw on a model held by shared
 * pointer, and the item counts as released once that pointer is empty. The vertex count, position
 * bounds and attribute flags are stored in the item itself, apart from the model. The free
 * function at the end takes an item collection, so that primitives with equal attribute maps can
 * share one item.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "assets/gltf/gltf_model.h"
#include "assets/item_collection.h"
#include "assets/vertex_buffer_item.h"

namespace asset {

// The vertex attributes of one glTF primitive, read from the shared model on request.
class GltfVertexBufferItem final : public VertexBufferItem {
 public:
  GltfVertexBufferItem(std::uint32_t assetId, std::shared_ptr<gltf::Model> model,
                       const tinygltf::Primitive* primitive);

  bool isSourceDataReleased() const override { return !model_; }
  void releaseSourceData() override;

  AssetResult copyPositions(float* destination, std::uint32_t stride) const override;
  AssetResult copyNormals(float* destination, std::uint32_t stride) const override;
  AssetResult copyTangents(float* destination, std::uint32_t stride) const override;
  AssetResult copyColors(float* destination, std::uint32_t stride) const override;
  AssetResult copyColorsORMT(float* destination, std::uint32_t stride) const override;
  AssetResult copyTexCoord0(float* destination, std::uint32_t stride) const override;
  AssetResult copyJointIndices(std::uint16_t* destination, std::uint32_t stride) const override;
  AssetResult copyJointWeights(float* destination, std::uint32_t stride) const override;
  AssetResult fillFloat(float value, float* destination, std::uint32_t stride, std::uint32_t firstVertex,
                        std::uint32_t vertexCount) const override;
  // The fill value is 16 bits wide although the destination is addressed as 32-bit words, so a
  // larger argument is narrowed before the call: 65536 arrives as 0.
  AssetResult fillUInt(std::uint16_t value, std::uint32_t* destination, std::uint32_t stride,
                       std::uint32_t firstVertex, std::uint32_t vertexCount) const override;
  AssetResult getCompactMeshMetaData(std::uint32_t attributes, std::uint32_t recordCount,
                                     CompactMeshAttributeMetaData* records, std::uint32_t* bufferSize) const override;
  AssetResult copyCompactMesh(std::uint32_t attributes, std::uint32_t rangeCount, const VertexRange* ranges,
                              void* destination, std::uint32_t destinationSize) const override;

  std::uint32_t vertexCount() const override { return vertexCount_; }
  // The bounds are returned by reference to members, so a caller must copy them if they are to
  // outlive the item.
  const std::array<float, 3>& minPosition() const { return minPosition_; }
  const std::array<float, 3>& maxPosition() const { return maxPosition_; }
  const tinygltf::Primitive* primitive() const { return primitive_; }

 private:
  // The attribute's elements in one form, with at least one element per vertex.
  gltf::AccessorData attribute(const char* name, std::int32_t componentType, std::int32_t type) const;
  // The common start of every attribute copy; answers the result to return at once, if any.
  bool preamble(bool present, const void* destination, AssetResult& result) const;
  AssetResult copyVectors(const char* name, int components, float* destination, std::uint32_t stride) const;
  AssetResult copyNormalised(const char* name, int components, std::int32_t type, bool srgbBytes,
                             float* destination, std::uint32_t stride) const;
  std::uint32_t compactStride(std::uint32_t attributes, CompactMeshAttributeMetaData* records) const;

  // Members are initialised in declaration order, so model_ and primitive_ are not yet set while
  // the fields above them are initialised.
  std::array<float, 3> minPosition_;
  std::array<float, 3> maxPosition_;
  std::uint32_t vertexCount_;
  bool hasPosition_, hasNormal_, hasTangent_, hasColor_, hasColorOrmt_, hasTexCoord_, hasJoints_, hasWeights_;
  // Shared with other holders: resetting it frees the model only when this was the last reference.
  // Being null is the whole released state.
  std::shared_ptr<gltf::Model> model_;
  // Not owned. The pointer keeps nothing alive, so it may be dereferenced only while the
  // primitive's owner still exists.
  const tinygltf::Primitive* primitive_;
};

// The vertex buffer item of a primitive: the collection's item for an equal attribute
// map, or a new one with the given id.
std::shared_ptr<VertexBufferItem> getGltfVertexBufferItem(ItemCollection& collection,
                                                          std::shared_ptr<gltf::Model> model,
                                                          const tinygltf::Primitive& primitive,
                                                          std::uint32_t assetId);

}  // namespace asset
