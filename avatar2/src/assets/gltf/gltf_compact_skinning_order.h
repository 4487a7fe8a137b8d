#pragma once

#include <cstdint>
#include <vector>

#include "assets/gltf/gltf_model.h"

// The vertex order of compact skinning: morphed vertices first, then within each
// group by descending count of leading joint influences, the vertices that neither
// morph nor skin last. Ties keep the order of the glTF data.
namespace gltf {

struct VertexOrder {
  std::vector<std::uint16_t> reorder;         // position in the order -> glTF vertex
  std::vector<std::uint16_t> inverseReorder;  // glTF vertex -> position in the order
  std::uint32_t numMorphedVertices = 0;
  std::uint32_t numStaticVertices = 0;
  std::uint32_t maxMorphsPerVertex = 0;
};

// Weight is the stored component (float, std::uint16_t or std::uint8_t); weights
// hold components values per vertex, or nothing.
template <typename Weight>
void orderVerticesByInfluence(std::uint16_t vertexCount, const AccessorData& weights, std::uint32_t components,
                              VertexOrder& order);
template <typename Weight>
void orderVerticesByMorphsAndInfluence(std::uint16_t vertexCount, const std::vector<std::uint8_t>& morphCounts,
                                       const AccessorData& weights, std::uint32_t components, VertexOrder& order);

}  // namespace gltf
