#pragma once

#include <cstdint>

namespace kyxa::sh {

// Apply the rotation blocks of bands 1 to N (blocks as SHRotation holds them, from
// band 1 on) to runs of coefficients `stride` floats apart, P floats of each; run 0
// is copied. src and dst differ.
void applyBands1(const float* blocks, const float* src, float* dst, std::uint64_t p, std::uint64_t stride);
void applyBands2(const float* blocks, const float* src, float* dst, std::uint64_t p, std::uint64_t stride);
void applyBands3(const float* blocks, const float* src, float* dst, std::uint64_t p, std::uint64_t stride);
void applyBands4(const float* blocks, const float* src, float* dst, std::uint64_t p, std::uint64_t stride);
void applyBands5(const float* blocks, const float* src, float* dst, std::uint64_t p, std::uint64_t stride);

}  // namespace kyxa::sh
