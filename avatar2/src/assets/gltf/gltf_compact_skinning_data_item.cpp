/*
 * Serves compact skinning data for one glTF primitive by forwarding nearly everything to a
 * replaceable state object. Construction installs an uninitialised state, and initialize swaps in
 * one built from the model and primitive. Since state_ is set from the start, the getters and
 * copies forward without a null test. Copies that may need the glTF source are also given the
 * model and primitive, which are null once the source data is released. The factory at the end
 * shares one item among primitives with equal attributes and targets.
 */
#include "assets/gltf/gltf_compact_skinning_data_item.h"

#include "assets/gltf/gltf_compact_skinning_impl.h"
#include "core/profiling/named_scope.h"

namespace avatar::asset {

// Does no analysis. The primitive is kept by address, so it must stay in place until the source
// data is released.
GltfCompactSkinningDataItem::GltfCompactSkinningDataItem(std::uint32_t assetId, std::shared_ptr<gltf::Model> model,
                                                         const tinygltf::Primitive* primitive)
    : CompactSkinningDataItem(assetId),
      model_(std::move(model)),
      primitive_(primitive),
      state_(makeUninitializedCompactSkinningImpl()) {}

// Defaulted here, where Impl is a complete type, because destroying the unique_ptr needs its
// definition.
GltfCompactSkinningDataItem::~GltfCompactSkinningDataItem() = default;

// The state is told first, while this item still holds the model. Afterwards an item that was
// never initialised can no longer become so, whereas an initialised one keeps its flag and state.
void GltfCompactSkinningDataItem::releaseSourceData() {
  state_->releaseSourceData();
  model_.reset();
  primitive_ = nullptr;
}

void GltfCompactSkinningDataItem::initialize() {
  // Covers a repeated call and a call after release; both leave the current state untouched.
  if (initialized_ || !model_ || !primitive_) return;
  auto state = makeCompactSkinningImpl(*model_, *primitive_);
  // On failure the uninitialised state stays in place and the flag stays false, so a later call
  // tries again.
  if (!state) return;
  state_ = std::move(state);
  initialized_ = true;
}

// Metadata comes from the state alone, without model or primitive, so it can still be asked for
// after release.
CompactBufferMetaData GltfCompactSkinningDataItem::getPositionsMetaData() const {
  return state_->getPositionsMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getNormalsMetaData() const { return state_->getNormalsMetaData(); }
CompactBufferMetaData GltfCompactSkinningDataItem::getTangentsMetaData() const {
  return state_->getTangentsMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getJointWeightsMetaData() const {
  return state_->getJointWeightsMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getJointIndicesMetaData() const {
  return state_->getJointIndicesMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getMorphIndicesMetaData() const {
  return state_->getMorphIndicesMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getMorphNextEntriesMetaData() const {
  return state_->getMorphNextEntriesMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getMorphPositionDeltasMetaData() const {
  return state_->getMorphPositionDeltasMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getMorphNormalDeltasMetaData() const {
  return state_->getMorphNormalDeltasMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getMorphTangentDeltasMetaData() const {
  return state_->getMorphTangentDeltasMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getVertexReorderMetaData() const {
  return state_->getVertexReorderMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getVertexInverseReorderMetaData() const {
  return state_->getVertexInverseReorderMetaData();
}
CompactBufferMetaData GltfCompactSkinningDataItem::getNumMorphsBufferMetaData() const {
  return state_->getNumMorphsBufferMetaData();
}
CompactSkinningMetaData GltfCompactSkinningDataItem::getMetaData() const { return state_->getMetaData(); }

// The leading number selects the attribute in copyNeutral: 0 positions, 1 normals, 2 tangents. The
// three calls must keep these numbers distinct and in agreement with the state.
auto GltfCompactSkinningDataItem::copyPositions(const CompactDestination& destination, std::uint32_t stride,
                                                Float4& offset, Float4& scale) const -> Result {
  return state_->copyNeutral(0, model_.get(), primitive_, destination, stride, offset, scale);
}
auto GltfCompactSkinningDataItem::copyNormals(const CompactDestination& destination, std::uint32_t stride,
                                              Float4& offset, Float4& scale) const -> Result {
  return state_->copyNeutral(1, model_.get(), primitive_, destination, stride, offset, scale);
}
auto GltfCompactSkinningDataItem::copyTangents(const CompactDestination& destination, std::uint32_t stride,
                                               Float4& offset, Float4& scale) const -> Result {
  return state_->copyNeutral(2, model_.get(), primitive_, destination, stride, offset, scale);
}
// Weights and joint indices are given the model and primitive as well, but no attribute number, as
// each has its own method in the state.
auto GltfCompactSkinningDataItem::copyJointWeights(const CompactDestination& destination, std::uint32_t stride) const
    -> Result {
  return state_->copyJointWeights(model_.get(), primitive_, destination, stride);
}
auto GltfCompactSkinningDataItem::copyJointIndices(const CompactDestination& destination, std::uint32_t stride) const
    -> Result {
  return state_->copyJointIndices(model_.get(), primitive_, destination, stride);
}
// Morph indices and next entries are tables held by the state, so no source data is passed.
auto GltfCompactSkinningDataItem::copyMorphIndices(const CompactDestination& destination, std::uint32_t stride) const
    -> Result {
  return state_->copyMorphIndices(destination, stride);
}
auto GltfCompactSkinningDataItem::copyMorphNextEntries(const CompactDestination& destination,
                                                       std::uint32_t stride) const -> Result {
  return state_->copyMorphNextEntries(destination, stride);
}
// Uses the same numbering as the neutral attributes, here for the morph deltas: 0 positions, 1
// normals, 2 tangents.
auto GltfCompactSkinningDataItem::copyMorphPositionDeltas(const CompactDestination& destination, std::uint32_t stride,
                                                          Float4& offset, Float4& scale) const -> Result {
  return state_->copyMorphDeltas(0, model_.get(), primitive_, destination, stride, offset, scale);
}
auto GltfCompactSkinningDataItem::copyMorphNormalDeltas(const CompactDestination& destination, std::uint32_t stride,
                                                        Float4& offset, Float4& scale) const -> Result {
  return state_->copyMorphDeltas(1, model_.get(), primitive_, destination, stride, offset, scale);
}
auto GltfCompactSkinningDataItem::copyMorphTangentDeltas(const CompactDestination& destination, std::uint32_t stride,
                                                         Float4& offset, Float4& scale) const -> Result {
  return state_->copyMorphDeltas(2, model_.get(), primitive_, destination, stride, offset, scale);
}
// The two reorder tables and the morph counts need nothing from the glTF document either; the call
// passes just the destination and stride.
auto GltfCompactSkinningDataItem::copyVertexReorder(const CompactDestination& destination, std::uint32_t stride) const
    -> Result {
  return state_->copyVertexReorder(destination, stride);
}
auto GltfCompactSkinningDataItem::copyVertexInverseReorder(const CompactDestination& destination,
                                                           std::uint32_t stride) const -> Result {
  return state_->copyVertexInverseReorder(destination, stride);
}
auto GltfCompactSkinningDataItem::copyNumMorphsBuffer(const CompactDestination& destination,
                                                      std::uint32_t stride) const -> Result {
  return state_->copyNumMorphsBuffer(destination, stride);
}

// When an item matches, the given model and assetId go unused and the caller receives an item with
// its earlier id. The result may therefore be initialised already, or not yet; the caller still
// has to call initialize.
std::shared_ptr<CompactSkinningDataItem> getGltfCompactSkinningDataItem(::asset::ItemCollection& collection,
                                                                        std::shared_ptr<gltf::Model> model,
                                                                        const tinygltf::Primitive& primitive,
                                                                        std::uint32_t assetId) {
  KYX_NAMED_SCOPE("Assets: GltfComputeSkinningBufferDataItem::load");
  // A linear search, so its cost grows with the number of compact items in the collection.
  for (const auto& item : collection.getItemsOfType<CompactSkinningDataItem>()) {
    auto* existing = dynamic_cast<GltfCompactSkinningDataItem*>(item.get());
    // Attributes and targets map names to accessor indices, so equal maps mean the same vertex
    // data within one document, even if index buffer or material differ. An item whose source was
    // released has a null primitive and never matches, so asking again then creates a new item.
    if (existing && existing->primitive() && existing->primitive()->attributes == primitive.attributes &&
        existing->primitive()->targets == primitive.targets) {
      return std::static_pointer_cast<CompactSkinningDataItem>(item);
    }
  }
  // Stores the address of the caller's primitive, not a copy, so a temporary must not be passed.
  auto created = std::make_shared<GltfCompactSkinningDataItem>(assetId, std::move(model), &primitive);
  collection.addTypedItem<CompactSkinningDataItem>(created);
  return created;
}

}  // namespace avatar::asset
