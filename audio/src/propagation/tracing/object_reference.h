#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "geometric/diffraction_edge.h"

namespace kyxa {

// The diffraction edges of one placed geometry, the records its mesh upload made
// (in the geometry's own frame), with their neighbour lists: the side-A neighbours
// of an edge from its list start, then its side-B ones.
struct DiffractionEdgeData {
  std::span<const DiffractionEdge> edges;
  std::span<const std::uint32_t> neighbours;
};

// One placed scene object as the tracer sees it: the object's id, its geometry's
// flags (0x2: it carries diffraction edges) with their data, and the transforms
// between the geometry's frame and the world. Rows map a point p to
// p.x row0 + p.y row1 + p.z row2 + row3.
struct alignas(16) ObjectReference {
  static constexpr std::uint32_t kDiffractionEdges = 0x2;

  float localToWorld[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  float worldToLocal[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  std::uint32_t objectId = 0;
  std::uint32_t geometryFlags = 0;
  DiffractionEdgeData edges;

  const DiffractionEdgeData* edgeData() const {
    return (geometryFlags & kDiffractionEdges) && !edges.edges.empty() ? &edges : nullptr;
  }
};

// A point or a direction (w = 0, no translation) through a transform's rows.
inline void transformPoint(const float (&m)[4][4], const float p[4], float out[4]) {
  for (int i = 0; i < 3; ++i) out[i] = p[0] * m[0][i] + p[1] * m[1][i] + p[2] * m[2][i] + m[3][i];
  out[3] = 0.0f;
}
inline void transformDirection(const float (&m)[4][4], const float d[4], float out[4]) {
  for (int i = 0; i < 3; ++i) out[i] = d[0] * m[0][i] + d[1] * m[1][i] + d[2] * m[2][i];
  out[3] = 0.0f;
}

// The scale of an object's frame: the mean length of its world-to-local axis rows
// (1 unscaled, whatever the rotation).
inline float frameScale(const ObjectReference& placed) {
  float sum = 0.0f;
  for (int r = 0; r < 3; ++r) {
    const float* row = placed.worldToLocal[r];
    sum += std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
  }
  return sum / 3.0f;
}

}  // namespace kyxa
