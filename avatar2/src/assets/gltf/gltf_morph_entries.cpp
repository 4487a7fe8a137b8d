/*
 * Turns per-vertex morph counts into linked chains held in one flat array. The chains are laid out
 * round by round, not vertex by vertex, so a vertex's first entry is found by its position in the
 * order and its later ones through the links.
 */
#include "assets/gltf/gltf_morph_entries.h"

namespace gltf {

// count must be the sum of the morphed vertices' counts plus one. Counts 3, 1, 2 give 7: the first
// loop links 0 to 3 and 2 to 4, round 2 links 3 to 5, and the finished links are 3, 6, 4, 5, 6, 6,
// 6.
template <typename EntryIndex>
void buildMorphEntries(std::uint32_t count, const VertexOrder& order, const std::vector<std::uint8_t>& numMorphs,
                       MorphEntries<EntryIndex>& entries) {
  entries.count = count;
  const auto terminator = static_cast<EntryIndex>(count - 1);
  const std::uint32_t morphed = order.numMorphedVertices;
  auto& next = entries.nextEntries;
  next.clear();
  next.reserve(count);
  auto free = static_cast<EntryIndex>(morphed);
  std::vector<std::uint16_t> pending;
  for (std::uint32_t k = 0; k < morphed; ++k) {
    const std::uint16_t vertex = order.reorder[k];
    if (numMorphs[vertex] < 2) {
      next.push_back(terminator);
    } else {
      next.push_back(free++);
      pending.push_back(vertex);
    }
  }
  // Round r chains each pending vertex's r-th entry to its (r + 1)-th, or ends it.
  std::vector<std::uint16_t> still;
  for (std::uint32_t round = 2; !pending.empty(); ++round) {
    still.clear();
    for (std::uint16_t vertex : pending) {
      if (round < numMorphs[vertex]) {
        next.push_back(free++);
        still.push_back(vertex);
      } else {
        next.push_back(terminator);
      }
    }
    pending.swap(still);
  }
  next.push_back(terminator);
  entries.numMorphsBuffer.resize(morphed);
  for (std::uint32_t k = 0; k < morphed; ++k) entries.numMorphsBuffer[k] = numMorphs[order.reorder[k]];
}

template void buildMorphEntries<std::uint16_t>(std::uint32_t, const VertexOrder&, const std::vector<std::uint8_t>&,
                                               MorphEntries<std::uint16_t>&);
template void buildMorphEntries<std::uint32_t>(std::uint32_t, const VertexOrder&, const std::vector<std::uint8_t>&,
                                               MorphEntries<std::uint32_t>&);

}  // namespace gltf
