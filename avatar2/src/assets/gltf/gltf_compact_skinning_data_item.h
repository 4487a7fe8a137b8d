/*
 * Declares the glTF-backed compact skinning item and the function that finds or creates it. The
 * item holds the source (model and primitive) and a state object side by side: the source is
 * needed until initialisation has built the real state, and can be released separately. The usual
 * order is to get the item from the collection, initialise it, read metadata, copy buffers, and
 * then release the source.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "assets/gltf/gltf_model.h"
#include "assets/compact_skinning_data_item.h"
#include "assets/item_collection.h"

namespace avatar::asset {

// The compact skinning data of one glTF triangle primitive. Cheap until the host
// initialises it; initialisation picks the state that holds the buffers.
class GltfCompactSkinningDataItem final : public CompactSkinningDataItem {
 public:
  // Declared but not defined here, so users of the header do not depend on the state's layout.
  // Both the base for the uninitialised state and the built ones are held through it.
  class Impl;

  // The model is shared, the primitive merely referenced; both may be null, in which case
  // initialize does nothing.
  GltfCompactSkinningDataItem(std::uint32_t assetId, std::shared_ptr<gltf::Model> model,
                              const tinygltf::Primitive* primitive);
  ~GltfCompactSkinningDataItem() override;

  // Derived from the model pointer instead of a separate flag, so an item constructed without a
  // model also reports true.
  bool isSourceDataReleased() const override { return !model_; }
  // One-way: no method sets the model or primitive again.
  void releaseSourceData() override;

  // May leave the item uninitialised, so check isInitialized afterwards. There is no lock around
  // the state swap, so it must not run alongside copies or getters on the same item.
  void initialize() override;
  bool isInitialized() const override { return initialized_; }

  CompactBufferMetaData getPositionsMetaData() const override;
  Result copyPositions(const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                       Float4& scale) const override;
  CompactBufferMetaData getNormalsMetaData() const override;
  Result copyNormals(const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                     Float4& scale) const override;
  CompactBufferMetaData getTangentsMetaData() const override;
  Result copyTangents(const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                      Float4& scale) const override;
  CompactBufferMetaData getJointWeightsMetaData() const override;
  Result copyJointWeights(const CompactDestination& destination, std::uint32_t stride) const override;
  CompactBufferMetaData getJointIndicesMetaData() const override;
  Result copyJointIndices(const CompactDestination& destination, std::uint32_t stride) const override;
  CompactBufferMetaData getMorphIndicesMetaData() const override;
  Result copyMorphIndices(const CompactDestination& destination, std::uint32_t stride) const override;
  CompactBufferMetaData getMorphNextEntriesMetaData() const override;
  Result copyMorphNextEntries(const CompactDestination& destination, std::uint32_t stride) const override;
  CompactBufferMetaData getMorphPositionDeltasMetaData() const override;
  Result copyMorphPositionDeltas(const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                                 Float4& scale) const override;
  CompactBufferMetaData getMorphNormalDeltasMetaData() const override;
  Result copyMorphNormalDeltas(const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                               Float4& scale) const override;
  CompactBufferMetaData getMorphTangentDeltasMetaData() const override;
  Result copyMorphTangentDeltas(const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                                Float4& scale) const override;
  CompactBufferMetaData getVertexReorderMetaData() const override;
  Result copyVertexReorder(const CompactDestination& destination, std::uint32_t stride) const override;
  CompactBufferMetaData getVertexInverseReorderMetaData() const override;
  Result copyVertexInverseReorder(const CompactDestination& destination, std::uint32_t stride) const override;
  CompactBufferMetaData getNumMorphsBufferMetaData() const override;
  Result copyNumMorphsBuffer(const CompactDestination& destination, std::uint32_t stride) const override;
  CompactSkinningMetaData getMetaData() const override;

  // Null after release. The factory reads it to recognise an item that already covers a primitive.
  const tinygltf::Primitive* primitive() const { return primitive_; }

 private:
  // Keeps the model alive for as long as copies may read from it.
  std::shared_ptr<gltf::Model> model_;
  // Not owned, and reset together with model_.
  const tinygltf::Primitive* primitive_;
  // Not null after construction; initialize replaces it only once the new state exists.
  std::unique_ptr<Impl> state_;
  // Set after the swap and never cleared, not even by releasing the source.
  bool initialized_ = false;
};

// The item of primitives with this attribute map and these morph targets, made
// and added to the collection when there is none yet.
std::shared_ptr<CompactSkinningDataItem> getGltfCompactSkinningDataItem(::asset::ItemCollection& collection,
                                                                        std::shared_ptr<gltf::Model> model,
                                                                        const tinygltf::Primitive& primitive,
                                                                        std::uint32_t assetId);

}  // namespace avatar::asset
