#pragma once

#include <cstdint>

namespace kyxa::simd {

// Mixing kernels of the direct renderer; counts are samples, or frames for
// interleaved data. "+=" kernels add into what the destination holds. Scaling and
// scaled accumulation without a ramp are scale() and multiplyAdd() of kernels.h,
// plain accumulation is add().

void copyScaled(const float* src, float* dst, std::uint64_t count, float gain);  // dst = src · g
void addScaled(const float* src, float* dst, std::uint64_t count, float gain);   // dst += src · g; nothing for g = 0
// dst[i] += src[i] · (g0 + i · step).
void addRamped(const float* src, float* dst, std::uint64_t count, float startGain, float step);
// Mono source into four interleaved channels: dst[i][c] += src[i] · g[c].
void addScaled4(const float* src, float* dst, std::uint64_t count, const float gains[4]);
// dst[i][c] += src[i] · (a[c] + i · (b[c] − a[c]) / count).
void addRamped4(const float* src, float* dst, std::uint64_t count, const float startGains[4], const float endGains[4]);

void deinterleave2(const float* src, float* left, float* right, std::uint64_t count);
void interleave2(const float* left, const float* right, float* dst, std::uint64_t count);
void interleaveAdd2(const float* left, const float* right, float* dst, std::uint64_t count);
void deinterleave4(const float* src, float* const out[4], std::uint64_t count);
void deinterleaveAdd4(const float* src, float* const out[4], std::uint64_t count);

// Scales v to unit length and answers 1 / length; a zero vector stays zero (answer 0).
float normalize(float v[3]);

// For each of `frames` interleaved four-value input frames f, planar output channel
// r (channels `stride` floats apart) at offset + n gains f · row r of the 4 x 4 matrix.
void mixMatrix4(const float* input, float* output, std::uint64_t stride, std::uint64_t offset, std::uint64_t frames,
                const float matrix[16]);
// The same, with every matrix element advanced by step after each frame (left advanced).
void mixMatrix4Ramped(const float* input, float* output, std::uint64_t stride, std::uint64_t offset,
                      std::uint64_t frames, float matrix[16], const float step[16]);
// Up to kMaxMixedMatrices inputs, each through its own matrix, added into the same
// rows as mixMatrix4 (or, given steps, mixMatrix4Ramped) called for each input in
// turn would, in one pass.
constexpr int kMaxMixedMatrices = 4;
void mixMatrices4(const float* const inputs[], int count, float* output, std::uint64_t stride, std::uint64_t offset,
                  std::uint64_t frames, float* const matrices[], const float* const steps[]);

}  // namespace kyxa::simd
