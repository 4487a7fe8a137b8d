#pragma once

#include <cstdint>

namespace KYX::GpuSkinning {

// Packed 10:10:10:2 words: x in bits 0-9, y in 10-19, z in 20-29, each the low ten
// bits of round(value * 511) (halves away from zero).

// Exponent form: the vector scaled per component, doubled up to three times while
// its largest magnitude is at most 0.5; the doubling count goes in bits 30-31. The
// word stands for q / (511 * 2^e). Components are not clamped.
std::uint32_t packSnorm10x3Exp2(const float vector[3], const float scale[3]);

// Sign form for tangents: x, y, z, w clamped to [-1, 1]; bits 30-31 hold round(w).
std::uint32_t packSnorm10x3W2(const float tangent[4]);

}  // namespace KYX::GpuSkinning
