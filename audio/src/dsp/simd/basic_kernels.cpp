/*
 * Scalar loops over float arrays that update their first argument in place, work at any float
 * address and do nothing for count 0.
 */
#include "dsp/simd/kernels.h"

namespace kyxa::simd {

void multiplyAdd(float* dst, const float* src, float gain, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) dst[i] += src[i] * gain;
}

void subtract(float* dst, const float* src, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) dst[i] -= src[i];
}

void scale(float* block, float gain, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) block[i] *= gain;
}

}  // namespace kyxa::simd
