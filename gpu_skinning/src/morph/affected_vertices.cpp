#include "morph/affected_vertices.h"

#include <algorithm>
#include <cmath>

namespace KYX::GpuSkinning {

void scanAffectedVertices(const MorphDeltas& deltas, std::uint32_t vertexCount, bool trackMagnitudes,
                          AffectedVertices& out) {
  out.flags.reset();
  out.first = vertexCount;
  out.last = 0;
  for (auto& attribute : out.largest) std::fill(std::begin(attribute), std::end(attribute), 0.0f);

  for (std::uint32_t t = 0; t < deltas.targetCount; ++t) {
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
      if (!trackMagnitudes && out.flags[v]) continue;
      for (std::uint32_t a = 0; a < deltas.attributeCount; ++a) {
        const float* d = deltas.delta(a, t, v);
        if (!d || !deltaIsNonzero(d)) continue;
        out.flags[v] = true;
        out.first = std::min(out.first, v);
        out.last = std::max(out.last, v);
        if (!trackMagnitudes) break;
        for (int c = 0; c < 3; ++c) out.largest[a][c] = std::max(out.largest[a][c], std::fabs(d[c]));
      }
    }
  }
  if (out.first > out.last) out.first = out.last = 0;
}

void flooredRange(const float largest[3], float range[3]) {
  for (int c = 0; c < 3; ++c) range[c] = std::max(largest[c], kNegligible);
}

}  // namespace KYX::GpuSkinning
