#pragma once

#include <cstdint>

namespace kyxa {

// Real, orthonormal spherical harmonics without the Condon-Shortley phase, index
// l*l + l + m, z the polar axis, azimuth from +x towards +y. Writes the
// (order + 1)^2 values of the unit direction (x, y, z).
void evaluateSHBasis(int order, float x, float y, float z, float* out);

// The per-order evaluators 0 to 9 as a table indexed by the order.
using SHBasisEvaluator = void (*)(float x, float y, float z, float* out);
extern const SHBasisEvaluator kSHBasisEvaluators[10];

inline std::uint64_t shCount(int order) { return std::uint64_t(order + 1) * std::uint64_t(order + 1); }

}  // namespace kyxa
