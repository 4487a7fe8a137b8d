/*
 * Serves the position, normal and tangent deltas of a primitive's morph targets from a model kept
 * in memory. The constructor records which deltas exist; the three public copies then funnel into
 * one routine that reads float triples and writes them in the client's axes at the caller's
 * stride. Releasing the source ends copying, but the recorded flags still answer whether deltas
 * exist. Items are obtained through a collection, so primitives with equal targets can share one.
 */
#include "assets/gltf/gltf_morph_target_buffer_item.h"

#include <cstring>

#include "assets/gltf/gltf_morph_targets.h"
#include "assets/gltf/gltf_readers.h"
#include "core/math/client_space.h"
#include "core/profiling/named_scope.h"

namespace asset {
namespace {

// Indexed by Delta, as hasDeltas_ is, so the order must follow that enumeration.
constexpr const char* kDeltaAttributes[3] = {gltf::attribute::Position, gltf::attribute::Normal,
                                             gltf::attribute::Tangent};

}  // namespace

// Reads the vertex count through model_ because the parameter has been moved from by then. A name
// beyond the primitive's last target gets false flags, and a repeated name ends up with its
// highest index.
GltfMorphTargetBufferItem::GltfMorphTargetBufferItem(std::uint32_t assetId, std::shared_ptr<gltf::Model> model,
                                                     const tinygltf::Primitive* primitive,
                                                     const std::vector<std::string>& names)
    : MorphTargetBufferItem(assetId), model_(std::move(model)), primitive_(primitive) {
  vertexCount_ = static_cast<std::int32_t>(model_->getVertexCount(*primitive));
  targetNames_ = names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    nameIndex_[names[i]] = static_cast<std::int32_t>(i);
    for (int delta = 0; delta < 3; ++delta) {
      hasDeltas_[delta].push_back(
          gltf::primitiveMorphTargetHasAttribute(*primitive, static_cast<std::int32_t>(i), kDeltaAttributes[delta]));
    }
  }
}

void GltfMorphTargetBufferItem::releaseSourceData() {
  model_.reset();
  primitive_ = nullptr;
}

AssetResult GltfMorphTargetBufferItem::copyDeltas(Delta delta, std::int32_t target, float* destination,
                                                  std::uint32_t size, std::uint32_t stride) const {
  if (target < 0 || static_cast<std::uint32_t>(target) >= targetCount()) {
    return AssetResult::fail(AssetError::BadParameter);
  }
  if (!hasDeltas_[delta][static_cast<std::size_t>(target)]) return AssetResult::fail(AssetError::DataNotAvailable);
  // A null destination just asks whether the deltas exist, so it succeeds even after the source is
  // released.
  if (!destination) return AssetResult::ok();
  if (!model_ || !primitive_) return AssetResult::fail(AssetError::DataNotAvailable);
  std::vector<std::uint8_t> deltas;
  const auto count = static_cast<std::uint32_t>(vertexCount_);
  // The size test also catches the reader's success with empty output for a missing attribute,
  // since 12 bytes per vertex are read below.
  if (!gltf::readMorphTargetDeltas(*model_, *primitive_, target, kDeltaAttributes[delta], count, deltas) ||
      deltas.size() < std::size_t{count} * 12) {
    return AssetResult::fail(AssetError::DataNotAvailable);
  }
  // Multiplied in 64 bits so the product cannot wrap. The last vertex needs a full stride too: 100
  // vertices at stride 16 take 1600 bytes, though the last delta ends at 1596.
  if (std::uint64_t{size} < std::uint64_t{stride} * count) return AssetResult::fail(AssetError::BufferTooSmall);
  const auto* source = reinterpret_cast<const float*>(deltas.data());
  auto* out = reinterpret_cast<std::byte*>(destination);
  if (math::client_space::isConversionNeeded()) {
    if (delta == Position) math::client_space::convertVerticesStrided(source, count, out, stride);
    if (delta == Normal) math::client_space::convertVerticesStridedInverse(source, count, out, stride);
    if (delta == Tangent) math::client_space::convertMorphVectorsStrided(source, count, out, stride);
  } else if (stride == 12) {
    std::memcpy(out, deltas.data(), std::size_t{count} * 12);
  } else {
    for (std::uint32_t v = 0; v < count; ++v) std::memcpy(out + std::size_t{v} * stride, deltas.data() + v * 12, 12);
  }
  return AssetResult::ok();
}

AssetResult GltfMorphTargetBufferItem::copyPositionDeltas(std::int32_t target, float* destination, std::uint32_t size,
                                                          std::uint32_t stride) const {
  return copyDeltas(Position, target, destination, size, stride);
}

AssetResult GltfMorphTargetBufferItem::copyNormalDeltas(std::int32_t target, float* destination, std::uint32_t size,
                                                        std::uint32_t stride) const {
  return copyDeltas(Normal, target, destination, size, stride);
}

AssetResult GltfMorphTargetBufferItem::copyTangentDeltas(std::int32_t target, float* destination, std::uint32_t size,
                                                         std::uint32_t stride) const {
  return copyDeltas(Tangent, target, destination, size, stride);
}

// Matches by the content of the target maps, attribute names with accessor indices, not by the
// primitive's address. An item whose source was released has a null primitive and is passed over,
// so a fresh one is added.
std::shared_ptr<MorphTargetBufferItem> getGltfMorphTargetBufferItem(ItemCollection& collection,
                                                                    std::shared_ptr<gltf::Model> model,
                                                                    const tinygltf::Primitive& primitive,
                                                                    const std::vector<std::string>& names,
                                                                    std::uint32_t assetId) {
  KYX_NAMED_SCOPE("Assets: glTF morph target buffer get");
  for (const auto& item : collection.getItemsOfType<MorphTargetBufferItem>()) {
    auto* existing = dynamic_cast<GltfMorphTargetBufferItem*>(item.get());
    if (existing && existing->primitive() && existing->primitive()->targets == primitive.targets) {
      return std::static_pointer_cast<MorphTargetBufferItem>(item);
    }
  }
  auto created = std::make_shared<GltfMorphTargetBufferItem>(assetId, std::move(model), &primitive, names);
  collection.addTypedItem<MorphTargetBufferItem>(created);
  return created;
}

}  // namespace asset
