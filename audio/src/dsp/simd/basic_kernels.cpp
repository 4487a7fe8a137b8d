#include "dsp/simd/kernels.h"

namespace kyxa::simd {

void multiply(float* dst, const float* src, float gain, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) dst[i] = src[i] * gain;
}

void add(float* dst, const float* src, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) dst[i] += src[i];
}

void multiplyAdd(float* dst, const float* src, float gain, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) dst[i] += src[i] * gain;
}

void subtract(float* dst, const float* src, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) dst[i] -= src[i];
}

void scale(float* block, float gain, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) block[i] *= gain;
}

void multiplyRamped(float* dst, const float* src, float* gain, float step, std::uint64_t count) {
  float g = *gain;
  for (std::uint64_t i = 0; i < count; ++i) {
    dst[i] = src[i] * g;
    g += step;
  }
  *gain = g;
}

}  // namespace kyxa::simd
