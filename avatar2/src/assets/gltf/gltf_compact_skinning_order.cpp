/*
 * Sorts the vertices of a primitive for skinning with a stable bucket sort. Each vertex goes into
 * a bucket by its number of leading influences, and the buckets are then numbered from the fullest
 * count down, which fills both directions of the mapping together. With morph targets two bucket
 * sets are used, and the morphed set is numbered first.
 */
#include "assets/gltf/gltf_compact_skinning_order.h"

#include <cstring>

namespace gltf {
namespace {

// Compared with the stored value as it is, without normalising integers, so a raw 1 in an 8-bit or
// 16-bit weight already counts as an influence.
constexpr float kInfluenceThreshold = 1e-5f;

// The number of leading weights of a vertex that count as influences.
template <typename Weight>
std::uint32_t leadingInfluences(const AccessorData& weights, std::uint32_t vertex, std::uint32_t components) {
  // Missing weights, or a vertex past their end, count as no influence instead of reading outside
  // the data.
  if (!weights || vertex >= weights.count) return 0;
  const std::uint8_t* element = weights.element(vertex);
  std::uint32_t k = 0;
  for (; k < components; ++k) {
    Weight stored;
    // Copied out bytewise because the element address need not be aligned for Weight.
    std::memcpy(&stored, element + std::size_t{k} * sizeof(Weight), sizeof(Weight));
    const float value = static_cast<float>(stored);
    // Counting stops at the first negligible weight, so {0.5, 0, 0.5, 0} gives 1. The negated form
    // also stops at NaN.
    if (!(value < -kInfluenceThreshold || value > kInfluenceThreshold)) break;
  }
  return k;
}

using Buckets = std::vector<std::vector<std::uint16_t>>;

// Appends to the order, so a second call continues where the first ended. Influence counts {0, 2,
// 1, 2} give reorder {1, 3, 2, 0} and inverseReorder {3, 0, 2, 1}; vertices 1 and 3 tie and keep
// their order.
void number(const Buckets& buckets, VertexOrder& order) {
  for (auto bucket = buckets.rbegin(); bucket != buckets.rend(); ++bucket) {
    for (std::uint16_t vertex : *bucket) {
      order.inverseReorder[vertex] = static_cast<std::uint16_t>(order.reorder.size());
      order.reorder.push_back(vertex);
    }
  }
}

// Resets just the two lists. inverseReorder gets its full size here because number() writes to it
// by index.
void start(std::uint16_t vertexCount, VertexOrder& order) {
  order.reorder.clear();
  order.reorder.reserve(vertexCount);
  order.inverseReorder.assign(vertexCount, 0);
}

}  // namespace

template <typename Weight>
void orderVerticesByInfluence(std::uint16_t vertexCount, const AccessorData& weights, std::uint32_t components,
                              VertexOrder& order) {
  start(vertexCount, order);
  // Without weights every vertex lands in bucket 0: the identity order, all static.
  Buckets buckets(components + 1);
  for (std::uint32_t v = 0; v < vertexCount; ++v) {
    buckets[leadingInfluences<Weight>(weights, v, components)].push_back(static_cast<std::uint16_t>(v));
  }
  order.numStaticVertices = static_cast<std::uint32_t>(buckets[0].size());
  number(buckets, order);
}

template <typename Weight>
void orderVerticesByMorphsAndInfluence(std::uint16_t vertexCount, const std::vector<std::uint8_t>& morphCounts,
                                       const AccessorData& weights, std::uint32_t components, VertexOrder& order) {
  start(vertexCount, order);
  // Without weights every vertex lands in bucket 0 of its set.
  Buckets morphed(components + 1);
  Buckets unmorphed(components + 1);
  order.maxMorphsPerVertex = 0;
  for (std::uint32_t v = 0; v < vertexCount; ++v) {
    // A vertex beyond the end of morphCounts is treated as unmorphed.
    const std::uint8_t morphs = v < morphCounts.size() ? morphCounts[v] : 0;
    Buckets& set = morphs != 0 ? morphed : unmorphed;
    set[leadingInfluences<Weight>(weights, v, components)].push_back(static_cast<std::uint16_t>(v));
    if (morphs > order.maxMorphsPerVertex) order.maxMorphsPerVertex = morphs;
  }
  number(morphed, order);
  // Has to be read between the two number() calls, while the order holds nothing but morphed
  // vertices.
  order.numMorphedVertices = static_cast<std::uint32_t>(order.reorder.size());
  number(unmorphed, order);
  // A morphed vertex without influences is not static, so just the unmorphed bucket 0 counts.
  order.numStaticVertices = static_cast<std::uint32_t>(unmorphed[0].size());
}

// The template bodies are in this source file, so each weight type used elsewhere needs an
// explicit instantiation here.
template void orderVerticesByInfluence<float>(std::uint16_t, const AccessorData&, std::uint32_t, VertexOrder&);
template void orderVerticesByInfluence<std::uint16_t>(std::uint16_t, const AccessorData&, std::uint32_t,
                                                      VertexOrder&);
template void orderVerticesByInfluence<std::uint8_t>(std::uint16_t, const AccessorData&, std::uint32_t, VertexOrder&);
template void orderVerticesByMorphsAndInfluence<float>(std::uint16_t, const std::vector<std::uint8_t>&,
                                                       const AccessorData&, std::uint32_t, VertexOrder&);
template void orderVerticesByMorphsAndInfluence<std::uint16_t>(std::uint16_t, const std::vector<std::uint8_t>&,
                                                               const AccessorData&, std::uint32_t, VertexOrder&);
template void orderVerticesByMorphsAndInfluence<std::uint8_t>(std::uint16_t, const std::vector<std::uint8_t>&,
                                                              const AccessorData&, std::uint32_t, VertexOrder&);

}  // namespace gltf
