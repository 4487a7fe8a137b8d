#pragma once

#include <bit>
#include <cmath>

#include "mesh_simplification/edge_collapser.h"

namespace kyxa::math {

// Quadric arithmetic on whole rows as SIMD lanes.
using Lanes = float __attribute__((vector_size(16)));

inline Lanes lanes(const Vec4& v) { return std::bit_cast<Lanes>(v); }
inline void store(Vec4& v, Lanes x) { v = std::bit_cast<Vec4>(x); }

inline void addQuadric(Quadric& into, const Quadric& q) {
  for (int r = 0; r < 4; ++r) store(into.row[r], lanes(into.row[r]) + lanes(q.row[r]));
}
inline Vec4 sumRows(Vec4 a, Vec4 b) { return std::bit_cast<Vec4>(lanes(a) + lanes(b)); }
// Built row by row, so that no zeroed quadric is written first.
inline Quadric sumQuadrics(const Quadric& a, const Quadric& b) {
  return {{sumRows(a.row[0], b.row[0]), sumRows(a.row[1], b.row[1]), sumRows(a.row[2], b.row[2]),
           sumRows(a.row[3], b.row[3])}};
}
// p pᵀ for the plane p = (n, d).
inline Quadric planeQuadric(Vec4 n, float d) {
  const Lanes p = {n.x, n.y, n.z, d};
  Quadric out;
  for (int r = 0; r < 4; ++r) store(out.row[r], p * p[r]);
  return out;
}
// |x̂ᵀ Q x̂| with x̂ = (x, 1); Q is symmetric, so Q x̂ sums the rows weighted by x̂.
inline float quadricCost(const Quadric& q, Vec4 x) {
  const Lanes qx = lanes(q.row[0]) * x.x + lanes(q.row[1]) * x.y + lanes(q.row[2]) * x.z + lanes(q.row[3]);
  return std::fabs(x.x * qx[0] + x.y * qx[1] + x.z * qx[2] + qx[3]);
}

}  // namespace kyxa::math
