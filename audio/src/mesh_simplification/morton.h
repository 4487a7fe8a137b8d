#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "mesh_simplification/vec4.h"

namespace kyxa::math {

// Spreads the 16 low bits of v so that bit k moves to bit 3k.
inline std::uint64_t spreadMortonBits(std::uint64_t v) {
  v &= 0xFFFF;
  v = (v | v << 16) & 0x00FF0000FF0000FFull;
  v = (v | v << 8) & 0xF00F00F00F00F00Full;
  v = (v | v << 4) & 0x30C30C30C30C30C3ull;
  v = (v | v << 2) & 0x9249249249249249ull;
  return v;
}

// The (code, index) pairs of n points sorted by their 48-bit Morton codes over the
// points' bounding box (x in bits 0, 3, 6 ...). With scaleFirst the per-axis scale
// 65535 / extent is formed before the multiplication, else the product is divided.
inline void mortonOrder(const Vec4* points, std::uint32_t n, bool scaleFirst,
                        std::vector<std::pair<std::uint64_t, std::uint32_t>>& order) {
  order.resize(n);
  if (!n) return;
  Vec4 lo = points[0], hi = points[0];
  for (std::uint32_t i = 1; i < n; ++i) {
    lo = minimum(lo, points[i]);
    hi = maximum(hi, points[i]);
  }
  const float minimum3[3] = {lo.x, lo.y, lo.z}, extent[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
  for (std::uint32_t i = 0; i < n; ++i) {
    const float c[3] = {points[i].x, points[i].y, points[i].z};
    std::uint64_t code = 0;
    for (int a = 0; a < 3; ++a) {
      float q = 0;
      if (extent[a] > 0) q = scaleFirst ? (c[a] - minimum3[a]) * (65535.0f / extent[a])
                                        : (c[a] - minimum3[a]) * 65535.0f / extent[a];
      code |= spreadMortonBits(std::uint64_t(std::uint32_t(std::int32_t(q)))) << a;
    }
    order[i] = {code, i};
  }
  std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
}

// Moves the records in place so that position i holds the record of rank i.
template <class Swap>
void permuteInPlace(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& order, Swap&& swap) {
  for (std::uint32_t i = 0; i < order.size(); ++i) {
    std::uint32_t h = order[i].second;
    while (h < i) h = order[h].second;
    if (h != i) swap(i, h);
  }
}

}  // namespace kyxa::math
