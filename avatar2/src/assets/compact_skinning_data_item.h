/*
 * Defines the contract by which a host fetches skinning and morphing buffers. The host initialises
 * the item, asks for a buffer's metadata, allocates count x stride bytes and calls the matching
 * copy, which reports through an AssetResult. Because this namespace is itself called asset, names
 * from the outer one need the leading "::"; without it the lookup would stop at avatar::asset.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "assets/asset_result.h"
#include "assets/item.h"
#include "assets/vertex_buffer_item.h"

namespace avatar::asset {

// One buffer of the compact skinning data as the host sizes it.
struct CompactBufferMetaData {
  std::uint32_t format = 0;  // ::asset::CompactDataFormat
  std::uint32_t sizeBytes = 0;
  // Lower bound for the stride of a copy; a larger stride leaves gaps for interleaving with other
  // data.
  std::uint32_t elementSizeBytes = 0;
  // Number of elements. With count 100 and a stride of 16 the destination must offer 1600 bytes,
  // even if an element is shorter than 16.
  std::uint32_t count = 0;
  bool operator==(const CompactBufferMetaData&) const = default;
};

// Figures for the primitive as a whole, next to the per-buffer metadata. A default instance
// describes no vertices and an identity client space.
struct CompactSkinningMetaData {
  std::uint32_t numMorphedVertices = 0;
  std::uint32_t numDeformedVertices = 0;
  std::uint32_t numStaticVertices = 0;
  std::uint32_t maxMorphsPerVertex = 0;
  // The flag and the two matrices below describe one transform, so code that sets one has to keep
  // the other two in agreement.
  bool isClientSpaceIdentity = true;
  std::array<float, 16> clientSpaceMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::array<float, 16> inverseClientSpaceMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// A host buffer that a copy writes into.
struct CompactDestination {
  // In bytes, not elements. Zero makes a copy answer DataNotAvailable.
  std::size_t size = 0;
  // Owned by the host; null is accepted as an argument just when size is 0, and any other size
  // with null is a BadParameter.
  void* data = nullptr;
};

using Float4 = std::array<float, 4>;

// The buffers a skinning and morphing pass on the host reads, each with its
// metadata; element i of a copy goes to the destination + i x stride.
class CompactSkinningDataItem : public ::asset::Item {
 public:
  using Item::Item;
  using Result = ::asset::AssetResult;

  // Analyses the primitive on the first call; later calls change nothing.
  virtual void initialize() = 0;
  // Stays false when initialize could not build the buffers, so hosts should test it rather than
  // assume success.
  virtual bool isInitialized() const = 0;

  virtual CompactBufferMetaData getPositionsMetaData() const = 0;
  // Copies of positions, normals, tangents and their morph deltas take an offset and a scale by
  // non-const reference, so the caller must supply a variable for both. Weights, indices and
  // reorder tables are copied without them.
  virtual Result copyPositions(const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                               Float4& scale) const = 0;
  virtual CompactBufferMetaData getNormalsMetaData() const = 0;
  virtual Result copyNormals(const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                             Float4& scale) const = 0;
  virtual CompactBufferMetaData getTangentsMetaData() const = 0;
  virtual Result copyTangents(const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                              Float4& scale) const = 0;
  virtual CompactBufferMetaData getJointWeightsMetaData() const = 0;
  virtual Result copyJointWeights(const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual CompactBufferMetaData getJointIndicesMetaData() const = 0;
  virtual Result copyJointIndices(const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual CompactBufferMetaData getMorphIndicesMetaData() const = 0;
  virtual Result copyMorphIndices(const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual CompactBufferMetaData getMorphNextEntriesMetaData() const = 0;
  virtual Result copyMorphNextEntries(const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual CompactBufferMetaData getMorphPositionDeltasMetaData() const = 0;
  virtual Result copyMorphPositionDeltas(const CompactDestination& destination, std::uint32_t stride,
                                         Float4& offset, Float4& scale) const = 0;
  virtual CompactBufferMetaData getMorphNormalDeltasMetaData() const = 0;
  virtual Result copyMorphNormalDeltas(const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                                       Float4& scale) const = 0;
  virtual CompactBufferMetaData getMorphTangentDeltasMetaData() const = 0;
  virtual Result copyMorphTangentDeltas(const CompactDestination& destination, std::uint32_t stride,
                                        Float4& offset, Float4& scale) const = 0;
  virtual CompactBufferMetaData getVertexReorderMetaData() const = 0;
  virtual Result copyVertexReorder(const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual CompactBufferMetaData getVertexInverseReorderMetaData() const = 0;
  virtual Result copyVertexInverseReorder(const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual CompactBufferMetaData getNumMorphsBufferMetaData() const = 0;
  virtual Result copyNumMorphsBuffer(const CompactDestination& destination, std::uint32_t stride) const = 0;
  virtual CompactSkinningMetaData getMetaData() const = 0;
};

}  // namespace avatar::asset
