#pragma once

#include <cstdint>

namespace kyxa {

// The built-in direction sets 0 to 10: unit vectors (x, y, z), set n (n >= 1) a
// spherical design of strength 2n + 1. Answers the table and writes its count.
const float* directionSet(int set, std::uint64_t& count);
// The set used for spherical-harmonic order n: set min(n, 10).
inline const float* directionSetForOrder(std::uint64_t order, std::uint64_t& count) {
  return directionSet(order > 10 ? 10 : int(order), count);
}

}  // namespace kyxa
