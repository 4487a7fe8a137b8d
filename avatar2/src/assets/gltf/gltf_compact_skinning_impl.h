/*
 * Declares the interface that each state of a compact skinning item implements, and the two
 * factories that create such states. The getters report format and size from stored records, while
 * the copies write the matching data into memory supplied by the caller. Values that come from the
 * glTF file are read through the model passed to each copy, so a caller hands in the primitive the
 * state was made from.
 */
#pragma once

#include <memory>

#include "assets/gltf/gltf_compact_skinning_data_item.h"

namespace avatar::asset {

// The state behind a compact skinning data item. Copies that read the glTF data
// answer DataNotAvailable without a model or primitive.
class GltfCompactSkinningDataItem::Impl {
 public:
  using Result = ::asset::AssetResult;
  // States are owned and deleted through a unique_ptr to this base, so the destructor has to be
  // virtual.
  virtual ~Impl() = default;

  // Clears what the state derived from the primitive; the metadata records are reset along with
  // the lists.
  virtual void releaseSourceData() = 0;
  virtual CompactBufferMetaData getPositionsMetaData() const = 0;
  virtual CompactBufferMetaData getNormalsMetaData() const = 0;
  virtual CompactBufferMetaData getTangentsMetaData() const = 0;
  virtual CompactBufferMetaData getJointWeightsMetaData() const = 0;
  virtual CompactBufferMetaData getJointIndicesMetaData() const = 0;
  virtual CompactBufferMetaData getMorphIndicesMetaData() const = 0;
  virtual CompactBufferMetaData getMorphNextEntriesMetaData() const = 0;
  virtual CompactBufferMetaData getMorphPositionDeltasMetaData() const = 0;
  virtual CompactBufferMetaData getMorphNormalDeltasMetaData() const = 0;
  virtual CompactBufferMetaData getMorphTangentDeltasMetaData() const = 0;
  virtual CompactBufferMetaData getVertexReorderMetaData() const = 0;
  virtual CompactBufferMetaData getVertexInverseReorderMetaData() const = 0;
  virtual CompactBufferMetaData getNumMorphsBufferMetaData() const = 0;
  // Totals for the whole primitive, such as morphed, static and deformed vertex counts, plus the
  // client space matrices.
  virtual CompactSkinningMetaData getMetaData() const = 0;

  // attribute: 0 positions, 1 normals, 2 tangents.
  virtual Result copyNeutral(int attribute, const gltf::Model* model, const tinygltf::Primitive* primitive,
                             const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                             Float4& scale) const = 0;
  // Stride is the distance in bytes between elements in the destination. Elements are written in
  // skinning order, not in glTF order.
  virtual Result copyJointWeights(const gltf::Model* model, const tinygltf::Primitive* primitive,
                                  const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual Result copyJointIndices(const gltf::Model* model, const tinygltf::Primitive* primitive,
                                  const CompactDestination& destination, std::uint32_t stride) const = 0;
  // This and the next copy need no model: their values were worked out when the state was made.
  virtual Result copyMorphIndices(const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual Result copyMorphNextEntries(const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual Result copyMorphDeltas(int attribute, const gltf::Model* model, const tinygltf::Primitive* primitive,
                                 const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                                 Float4& scale) const = 0;
  // The list maps a skinning position to a glTF vertex; the inverse below maps a glTF vertex to
  // its position.
  virtual Result copyVertexReorder(const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual Result copyVertexInverseReorder(const CompactDestination& destination, std::uint32_t stride) const = 0;
  // One value per morphed vertex, so this buffer can be shorter than the vertex count.
  virtual Result copyNumMorphsBuffer(const CompactDestination& destination, std::uint32_t stride) const = 0;
};

// The state of a new item.
std::unique_ptr<GltfCompactSkinningDataItem::Impl> makeUninitializedCompactSkinningImpl();
// The initialised state of the primitive, or none (with an error logged) when the
// primitive does not fit 16-bit vertex indices and 8-bit morph target indices.
std::unique_ptr<GltfCompactSkinningDataItem::Impl> makeCompactSkinningImpl(const gltf::Model& model,
                                                                           const tinygltf::Primitive& primitive);

}  // namespace avatar::asset
