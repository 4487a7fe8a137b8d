#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>

#include "kyx_gpu_skinning.h"
#include "morph/morph_deltas.h"

namespace KYX::GpuSkinning {

// Vertex indices of the morph-target entry points are 16-bit.
inline constexpr std::uint32_t kMaxMorphVertices = KYX_GPU_SKINNING_MAX_MORPH_VERTICES;

// Which vertices any morph target moves, and per attribute and component the largest
// magnitude of its deltas (NaN left out). Deltas that do not count lie below the
// floor of flooredRange, so the floored range is that of the deltas that count.
struct AffectedVertices {
  std::bitset<kMaxMorphVertices> flags;
  std::uint32_t first = 0;  // span of affected vertices; first > last when none
  std::uint32_t last = 0;
  float largest[3][3] = {};  // [attribute][component], 0 when none counted
  bool affected(std::uint32_t vertex) const { return flags[vertex]; }
};

// Bytes of scratch the scan of vertexCount vertices needs.
inline constexpr std::size_t affectedScanScratchBytes(std::uint32_t vertexCount) { return vertexCount / 8 * 4; }

// Scans every target's deltas of vertexCount (at most kMaxMorphVertices) vertices.
// Without trackMagnitudes, groups of vertices already affected are passed over and
// the magnitudes stay 0. scratch holds affectedScanScratchBytes(vertexCount) bytes of
// any alignment, which the scan overwrites: callers lend their output, written only
// after the scan, so that nothing is allocated. A caller that may still refuse the
// call after the scan passes null, and the scan takes a way that needs no scratch.
void scanAffectedVertices(const MorphDeltas& deltas, std::uint32_t vertexCount, bool trackMagnitudes,
                          std::byte* scratch, AffectedVertices& out);

// Per component, the largest magnitude raised to at least the threshold.
void flooredRange(const float largest[3], float range[3]);

}  // namespace KYX::GpuSkinning
