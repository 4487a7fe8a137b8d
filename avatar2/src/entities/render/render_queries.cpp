/*
 * Answers render state queries from what the last update left in the component: entries by index
 * or by render state id, and the skin matrices and morph weights behind an entry. Nothing here
 * recomputes a pose. A failed lookup or a short buffer comes back as a RenderError, which for a
 * short buffer carries the size needed.
 */
#include <algorithm>
#include <cstring>

#include "assets/morph_target_buffer_item.h"
#include "assets/skin_item.h"
#include "entities/render/render_component.h"
#include "entities/render/skin_matrices.h"

namespace avatar::render {
namespace {

std::unexpected<RenderError> fail(RenderErrorKind kind, std::uint64_t needed = 0) {
  return std::unexpected(RenderError{kind, static_cast<std::uint32_t>(needed)});
}

}  // namespace

// A linear scan; the pointer stays good until entries_ is cleared or grows, as happens in a
// rebuild.
const PrimitiveEntry* Component::findEntry(std::uint32_t renderStateId) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const PrimitiveEntry& entry) { return entry.state.id == renderStateId; });
  return found != entries_.end() ? &*found : nullptr;
}

RenderResult Component::getPrimitiveRenderStateByIndex(std::uint32_t index, kyxAvatar2PrimitiveRenderState& out) const {
  if (index >= entries_.size()) return fail(RenderErrorKind::IndexOutOfRange);
  // A shallow copy: the node arrays in it still point into the pose and model buffers.
  out = entries_[index].state;
  return {};
}

RenderResult Component::getPrimitiveRenderStatesByIndex(std::span<const std::uint32_t> indices,
                                                        kyxAvatar2PrimitiveRenderState* states) const {
  // Stops at the first bad index and leaves the states copied before it in place; states needs
  // room for indices.size() elements.
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (const RenderResult copied = getPrimitiveRenderStateByIndex(indices[i], states[i]); !copied) return copied;
  }
  return {};
}

RenderResult Component::getSkinTransforms(std::uint32_t renderStateId, void* output, std::uint32_t byteSize,
                                          bool withNormalMatrices) const {
  const PrimitiveEntry* entry = findEntry(renderStateId);
  if (entry == nullptr) return fail(RenderErrorKind::RenderStateNotFound);
  const SkinMatrices* skin = skinMatricesOf(*entry);
  if (skin == nullptr) return fail(RenderErrorKind::NoSkin);
  return writeSkinTransforms(skin->matrices, output, byteSize, withNormalMatrices);
}

RenderResult Component::getMorphTargetWeights(std::uint32_t renderStateId, float* output, std::uint32_t byteSize) const {
  const PrimitiveEntry* entry = findEntry(renderStateId);
  if (entry == nullptr) return fail(RenderErrorKind::RenderStateNotFound);
  // Weights are stored per morph target buffer, so primitives with the same buffer id read the
  // same values.
  const auto found = entry->morphTargets ? morphWeights_.find(entry->morphTargets->assetId()) : morphWeights_.end();
  if (found == morphWeights_.end() || found->second.weights.empty()) return fail(RenderErrorKind::NoMorphTargets);
  const std::vector<float>& weights = found->second.weights;
  // Ten weights need 40 bytes; a 39-byte buffer fails with 40 reported and nothing written.
  const std::uint64_t needed = weights.size() * sizeof(float);
  if (byteSize < needed) return fail(RenderErrorKind::BufferTooSmall, needed);
  if (!weights.empty()) std::memcpy(output, weights.data(), needed);
  return {};
}

}  // namespace avatar::render
