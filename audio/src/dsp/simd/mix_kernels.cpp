#include "dsp/simd/mix_kernels.h"

#include <cmath>
#include <cstring>

namespace kyxa::simd {

void copyScaled(const float* src, float* dst, std::uint64_t count, float gain) {
  if (gain == 1.0f) {
    if (src != dst && count) std::memmove(dst, src, count * sizeof(float));
    return;
  }
  for (std::uint64_t i = 0; i < count; ++i) dst[i] = src[i] * gain;
}

void addScaled(const float* src, float* dst, std::uint64_t count, float gain) {
  if (gain == 0.0f) return;
  for (std::uint64_t i = 0; i < count; ++i) dst[i] += src[i] * gain;
}

void addRamped(const float* src, float* dst, std::uint64_t count, float startGain, float step) {
  if (step == 0.0f) return addScaled(src, dst, count, startGain);
  for (std::uint64_t i = 0; i < count; ++i) dst[i] += src[i] * (startGain + float(i) * step);
}

void addScaled4(const float* src, float* dst, std::uint64_t count, const float gains[4]) {
  for (std::uint64_t i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c) dst[4 * i + c] += src[i] * gains[c];
}

void addRamped4(const float* src, float* dst, std::uint64_t count, const float startGains[4], const float endGains[4]) {
  if (!count) return;
  float step[4];
  for (int c = 0; c < 4; ++c) step[c] = (endGains[c] - startGains[c]) / float(count);
  for (std::uint64_t i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c) dst[4 * i + c] += src[i] * (startGains[c] + float(i) * step[c]);
}

void deinterleave2(const float* src, float* left, float* right, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    left[i] = src[2 * i];
    right[i] = src[2 * i + 1];
  }
}

void interleave2(const float* left, const float* right, float* dst, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    dst[2 * i] = left[i];
    dst[2 * i + 1] = right[i];
  }
}

void interleaveAdd2(const float* left, const float* right, float* dst, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    dst[2 * i] += left[i];
    dst[2 * i + 1] += right[i];
  }
}

void deinterleave4(const float* src, float* const out[4], std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c) out[c][i] = src[4 * i + c];
}

void deinterleaveAdd4(const float* src, float* const out[4], std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c) out[c][i] += src[4 * i + c];
}

float normalize(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == 0.0f) return 0.0f;
  const float inverse = 1.0f / length;
  for (int i = 0; i < 3; ++i) v[i] *= inverse;
  return inverse;
}

void mixMatrix4(const float* input, float* output, std::uint64_t stride, std::uint64_t offset, std::uint64_t frames,
                const float matrix[16]) {
  for (std::uint64_t n = 0; n < frames; ++n) {
    const float* f = input + 4 * n;
    for (int r = 0; r < 4; ++r) {
      const float* row = matrix + 4 * r;
      output[std::uint64_t(r) * stride + offset + n] += f[0] * row[0] + f[1] * row[1] + f[2] * row[2] + f[3] * row[3];
    }
  }
}

void mixMatrix4Ramped(const float* input, float* output, std::uint64_t stride, std::uint64_t offset,
                      std::uint64_t frames, float matrix[16], const float step[16]) {
  for (std::uint64_t n = 0; n < frames; ++n) {
    mixMatrix4(input + 4 * n, output, stride, offset + n, 1, matrix);
    for (int i = 0; i < 16; ++i) matrix[i] += step[i];
  }
}

}  // namespace kyxa::simd
