#pragma once

#include <cstdint>
#include <vector>

#include "assets/gltf/gltf_compact_skinning_order.h"

// The morph entries of compact skinning: one per (morphed vertex, morph target)
// pair plus a terminator. Entries 0 to m - 1 are the first entries of the morphed
// vertices in vertex order, then come all second entries, all third entries and so
// on; each vertex's entries are chained in ascending target order.
namespace gltf {

template <typename EntryIndex>
struct MorphEntries {
  std::uint32_t count = 0;                // with the terminator, count - 1
  std::vector<EntryIndex> nextEntries;    // the next entry of the same vertex, or the terminator
  std::vector<std::uint8_t> numMorphsBuffer;  // entries of each morphed vertex, in vertex order
  std::vector<std::vector<std::uint16_t>> targetVertexLists;  // per target, the glTF vertices it moves, ascending
};

// Chains count entries for the morphed vertices of the order, whose glTF vertex v
// has numMorphs[v] entries, and fills the num morphs buffer.
template <typename EntryIndex>
void buildMorphEntries(std::uint32_t count, const VertexOrder& order, const std::vector<std::uint8_t>& numMorphs,
                       MorphEntries<EntryIndex>& entries);

// Calls visit(target, glTF vertex, entry) for every entry but the terminator, target
// by target and, within a target, by ascending vertex.
template <typename EntryIndex, typename Visit>
void forEachMorphEntry(const VertexOrder& order, const MorphEntries<EntryIndex>& entries, Visit&& visit) {
  std::vector<EntryIndex> cursor(order.numMorphedVertices);
  for (std::uint32_t k = 0; k < order.numMorphedVertices; ++k) cursor[k] = static_cast<EntryIndex>(k);
  for (std::size_t target = 0; target < entries.targetVertexLists.size(); ++target) {
    for (std::uint16_t vertex : entries.targetVertexLists[target]) {
      const std::uint16_t slot = order.inverseReorder[vertex];
      const EntryIndex entry = cursor[slot];
      visit(target, vertex, entry);
      cursor[slot] = entries.nextEntries[entry];
    }
  }
}

}  // namespace gltf
