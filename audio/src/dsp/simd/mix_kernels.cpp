/*
 * Copies, scales, ramps, interleaves and matrix-mixes blocks of floats. The accumulating gain
 * kernels hand whole vectors to an AVX helper when hasAvx() allows it; the helper returns the
 * index it reached, and the narrower loops carry on from there. Ramp gains are computed from the
 * sample index in addRamped and addRamped4, whereas matrix ramps advance by repeated addition and
 * leave the advanced matrix with the caller. The single-input matrix functions are calls of
 * mixMatrices4, which takes four frames at once and leaves the rest to mixFramesInOrder.
 */
#include "dsp/simd/mix_kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kyxa::simd {

void copyScaled(const float* src, float* dst, std::uint64_t count, float gain) {
  // A gain of 1 is a plain copy: nothing to do in place, and the count test keeps an empty block
  // from reaching memmove with null pointers.
  if (gain == 1.0f) {
    if (src != dst && count) std::memmove(dst, src, count * sizeof(float));
    return;
  }
  for (std::uint64_t i = 0; i < count; ++i) dst[i] = src[i] * gain;
}

namespace {

// The AVX forms below make the same products and sums as the SSE loops, element by
// element, in 256-bit vectors (without fused multiply-adds, so that every result is
// the baseline's bit for bit).
bool hasAvx() {
  // The lambda runs once, at the first call, as the initialiser of a static local, which C++ makes
  // thread-safe. Later calls read the stored answer.
  static const bool avx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return avx;
}

[[gnu::target("avx")]] std::uint64_t addScaledAvx(const float* src, float* dst, std::uint64_t count, float gain) {
  const __m256 g = _mm256_set1_ps(gain);
  std::uint64_t i = 0;
  // Stops after the last whole group of eight and returns that index: a count of 15 gives 8, and
  // the caller does samples 8 to 14. Loads and stores are unaligned, so neither pointer needs
  // 32-byte alignment.
  for (; i + 8 <= count; i += 8)
    _mm256_storeu_ps(dst + i, _mm256_add_ps(_mm256_loadu_ps(dst + i), _mm256_mul_ps(_mm256_loadu_ps(src + i), g)));
  return i;
}

[[gnu::target("avx")]] std::uint64_t addRampedAvx(const float* src, float* dst, std::uint64_t count, float startGain,
                                                  float step) {
  const __m256 g0 = _mm256_set1_ps(startGain), s = _mm256_set1_ps(step), lanes = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  std::uint64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    // For i = 8 the lanes hold indices 8 to 15. Forming each gain from its index, instead of
    // adding step again and again, keeps rounding from building up and matches the loops in
    // addRamped that finish the block.
    const __m256 g = _mm256_add_ps(g0, _mm256_mul_ps(_mm256_add_ps(_mm256_set1_ps(float(i)), lanes), s));
    _mm256_storeu_ps(dst + i, _mm256_add_ps(_mm256_loadu_ps(dst + i), _mm256_mul_ps(_mm256_loadu_ps(src + i), g)));
  }
  return i;
}

// Four mono samples spread over four frames of four channels: two vectors of two frames.
struct FourFrames {
  __m256 first, second;
};

[[gnu::target("avx")]] inline FourFrames spread4(const float* src) {
  const __m128 x = _mm_loadu_ps(src);
  // The permutes below select only within a 128-bit half, so the four samples are first put into
  // both halves. Samples a, b, c, d then become a a a a b b b b in first and c c c c d d d d in
  // second.
  const __m256 both = _mm256_insertf128_ps(_mm256_castps128_ps256(x), x, 1);
  return {_mm256_permutevar_ps(both, _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1)),
          _mm256_permutevar_ps(both, _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3))};
}

[[gnu::target("avx")]] inline void addFrames(float* dst, __m256 x, __m256 g) {
  _mm256_storeu_ps(dst, _mm256_add_ps(_mm256_loadu_ps(dst), _mm256_mul_ps(x, g)));
}

[[gnu::target("avx")]] std::uint64_t addScaled4Avx(const float* src, float* dst, std::uint64_t count,
                                                   const float gains[4]) {
  const __m128 g4 = _mm_loadu_ps(gains);
  // One 256-bit vector covers two frames, so the set of four channel gains is repeated in both
  // halves.
  const __m256 g = _mm256_insertf128_ps(_mm256_castps128_ps256(g4), g4, 1);
  std::uint64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const FourFrames x = spread4(src + i);
    // Four source samples touch sixteen output floats: frames i and i + 1 start at dst + 4 * i,
    // the next two eight floats further on.
    addFrames(dst + 4 * i, x.first, g);
    addFrames(dst + 4 * i + 8, x.second, g);
  }
  return i;
}

[[gnu::target("avx")]] std::uint64_t addRamped4Avx(const float* src, float* dst, std::uint64_t count, __m128 start4,
                                                   __m128 step4) {
  const __m256 start = _mm256_insertf128_ps(_mm256_castps128_ps256(start4), start4, 1);
  const __m256 step = _mm256_insertf128_ps(_mm256_castps128_ps256(step4), step4, 1);
  // Frame indices as floats, exact below 2^24 frames: frames i, i + 1 and i + 2, i + 3.
  const __m256 four = _mm256_set1_ps(4);
  __m256 index0 = _mm256_setr_ps(0, 0, 0, 0, 1, 1, 1, 1), index1 = _mm256_setr_ps(2, 2, 2, 2, 3, 3, 3, 3);
  std::uint64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const FourFrames x = spread4(src + i);
    addFrames(dst + 4 * i, x.first, _mm256_add_ps(start, _mm256_mul_ps(index0, step)));
    addFrames(dst + 4 * i + 8, x.second, _mm256_add_ps(start, _mm256_mul_ps(index1, step)));
    // After the first pass index0 stands for frames 4 and 5 and index1 for 6 and 7, the values
    // float(i) gives in addRamped4's own loop.
    index0 = _mm256_add_ps(index0, four);
    index1 = _mm256_add_ps(index1, four);
  }
  return i;
}

}  // namespace

void addScaled(const float* src, float* dst, std::uint64_t count, float gain) {
  // Leaves dst exactly as it was, so an infinity or NaN in src does not reach it at a gain of 0.
  if (gain == 0.0f) return;
  const __m128 g = _mm_set1_ps(gain);
  // With AVX and a count of 15, the helper does samples 0 to 7, the SSE loop 8 to 11 and the
  // scalar loop 12 to 14. Without AVX the SSE loop starts at 0.
  std::uint64_t i = hasAvx() ? addScaledAvx(src, dst, count, gain) : 0;
  for (; i + 4 <= count; i += 4)
    _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_mul_ps(_mm_loadu_ps(src + i), g)));
  for (; i < count; ++i) dst[i] += src[i] * gain;
}

void addRamped(const float* src, float* dst, std::uint64_t count, float startGain, float step) {
  // A flat ramp is a plain scaled add, and so also returns early when startGain is 0.
  if (step == 0.0f) return addScaled(src, dst, count, startGain);
  // The gain of sample i is g0 + i · step, formed from the index as a float.
  const __m128 g0 = _mm_set1_ps(startGain), s = _mm_set1_ps(step), lanes = _mm_setr_ps(0, 1, 2, 3);
  std::uint64_t i = hasAvx() ? addRampedAvx(src, dst, count, startGain, step) : 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 g = _mm_add_ps(g0, _mm_mul_ps(_mm_add_ps(_mm_set1_ps(float(i)), lanes), s));
    _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_mul_ps(_mm_loadu_ps(src + i), g)));
  }
  // With startGain 0.5 and step 0.25, sample 2 gets 0.5 + 2 * 0.25 = 1.
  for (; i < count; ++i) dst[i] += src[i] * (startGain + float(i) * step);
}

// A four-channel frame is one vector: the same products and sums as lane by lane.
void addScaled4(const float* src, float* dst, std::uint64_t count, const float gains[4]) {
  const __m128 g = _mm_loadu_ps(gains);
  // At most three frames are left here after the AVX helper; without it the loop handles the whole
  // block, one vector per frame.
  for (std::uint64_t i = hasAvx() ? addScaled4Avx(src, dst, count, gains) : 0; i < count; ++i)
    _mm_storeu_ps(dst + 4 * i, _mm_add_ps(_mm_loadu_ps(dst + 4 * i), _mm_mul_ps(_mm_set1_ps(src[i]), g)));
}

void addRamped4(const float* src, float* dst, std::uint64_t count, const float startGains[4], const float endGains[4]) {
  // Keeps the division by count below from dividing by zero.
  if (!count) return;
  const __m128 start = _mm_loadu_ps(startGains);
  // Dividing by count, not count - 1, makes endGains the gain of the frame just past this block:
  // from 0 to 1 over 4 frames the gains are 0, 0.25, 0.5 and 0.75. A following block that starts
  // at these endGains continues the ramp without repeating a value.
  const __m128 step = _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(endGains), start), _mm_set1_ps(float(count)));
  for (std::uint64_t i = hasAvx() ? addRamped4Avx(src, dst, count, start, step) : 0; i < count; ++i) {
    const __m128 g = _mm_add_ps(start, _mm_mul_ps(_mm_set1_ps(float(i)), step));
    _mm_storeu_ps(dst + 4 * i, _mm_add_ps(_mm_loadu_ps(dst + 4 * i), _mm_mul_ps(_mm_set1_ps(src[i]), g)));
  }
}

// left may be src itself, since the write at i never gets ahead of the reads at 2 * i and 2 * i +
// 1.
void deinterleave2(const float* src, float* left, float* right, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    left[i] = src[2 * i];
    right[i] = src[2 * i + 1];
  }
}

// dst must not share memory with left or right: the first frame already writes dst[1], which would
// replace a left[1] still to be read.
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
  // Tiny components whose squares underflow to 0 also end here, with v left as it is. Otherwise
  // (0, 3, 4) has length 5, becomes about (0, 0.6, 0.8) and the answer is about 0.2.
  if (length == 0.0f) return 0.0f;
  const float inverse = 1.0f / length;
  for (int i = 0; i < 3; ++i) v[i] *= inverse;
  return inverse;
}

namespace {

// Row r of the output frame: ((f0 · m[r][0] + f1 · m[r][1]) + f2 · m[r][2]) + f3 · m[r][3],
// all four rows at once from the matrix's columns.
inline __m128 mixMatrixFrame(const float* f, const __m128 columns[4]) {
  // Keep this order of additions: the four-frame loop and mixFramesInOrder both come through here,
  // so a frame's result does not depend on which of them handles it.
  __m128 sum = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(f[0]), columns[0]), _mm_mul_ps(_mm_set1_ps(f[1]), columns[1]));
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(f[2]), columns[2]));
  return _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(f[3]), columns[3]));
}

inline void loadMatrixColumns(const float matrix[16], __m128 columns[4]) {
  // The matrix is stored row by row, so column k is made of elements k, 4 + k, 8 + k and 12 + k,
  // and lane r of each column belongs to output row r.
  for (int k = 0; k < 4; ++k) columns[k] = _mm_setr_ps(matrix[k], matrix[4 + k], matrix[8 + k], matrix[12 + k]);
}

}  // namespace

namespace {

// Frames [from, to) of the inputs one after the other, frame by frame, each matrix
// advancing after each of its frames when ramped.
void mixFramesInOrder(const float* const inputs[], int count, float* const rows[4], std::uint64_t from,
                      std::uint64_t to, __m128 (*columns)[4], const __m128 (*steps)[4]) {
  // Takes the frames left over by the four-frame loop, and the whole block when stride is below 4.
  // Each row's value is read, added to and stored before the next row's, so the rows may even
  // share floats within one frame.
  for (std::uint64_t n = from; n < to; ++n) {
    for (int u = 0; u < count; ++u) {
      alignas(16) float r[4];
      _mm_store_ps(r, mixMatrixFrame(inputs[u] + 4 * n, columns[u]));
      for (int c = 0; c < 4; ++c) rows[c][n] += r[c];
      if (steps)
        for (int k = 0; k < 4; ++k) columns[u][k] = _mm_add_ps(columns[u][k], steps[u][k]);
    }
  }
}

}  // namespace

void mixMatrices4(const float* const inputs[], int count, float* output, std::uint64_t stride, std::uint64_t offset,
                  std::uint64_t frames, float* const matrices[], const float* const steps[]) {
  // With stride 64 and 100 frames, frame 64 of row 0 is the same float as frame 0 of row 1. One
  // pass over all inputs would add to such floats in another order and could round differently.
  // The recursive calls pass a count of 1, so they do not enter this branch again.
  if (count > 1 && frames > stride) {  // rows that overlap: input by input, as apart
    for (int u = 0; u < count; ++u)
      mixMatrices4(inputs + u, 1, output, stride, offset, frames, matrices + u, steps ? steps + u : nullptr);
    return;
  }
  // Bounds the fixed-size arrays below.
  count = std::min(count, kMaxMixedMatrices);
  __m128 columns[kMaxMixedMatrices][4], increments[kMaxMixedMatrices][4];
  for (int u = 0; u < count; ++u) {
    loadMatrixColumns(matrices[u], columns[u]);
    if (steps) loadMatrixColumns(steps[u], increments[u]);
  }
  float* rows[4] = {output + offset, output + stride + offset, output + 2 * stride + offset,
                    output + 3 * stride + offset};
  std::uint64_t n = 0;
  // Four frames at a time (rows at least four floats apart): the rows' four values
  // turned into four frames, each input's results added in turn, and turned back.
  for (; stride >= 4 && n + 4 <= frames; n += 4) {
    // The four windows cannot overlap at a stride of 4 or more, so holding them in registers until
    // the stores loses no update.
    __m128 f0 = _mm_loadu_ps(rows[0] + n), f1 = _mm_loadu_ps(rows[1] + n), f2 = _mm_loadu_ps(rows[2] + n),
           f3 = _mm_loadu_ps(rows[3] + n);
    _MM_TRANSPOSE4_PS(f0, f1, f2, f3);
    for (int u = 0; u < count; ++u) {
      const float* in = inputs[u] + 4 * n;
      __m128* m = columns[u];
      if (steps) {
        const __m128* s = increments[u];
        // Runs after each frame, so the first frame uses the matrix as passed in. Since the
        // advanced matrix is the only ramp state, splitting a stretch over several calls gives the
        // same gains as one call.
        auto advance = [&] {
          for (int k = 0; k < 4; ++k) m[k] = _mm_add_ps(m[k], s[k]);
        };
        f0 = _mm_add_ps(f0, mixMatrixFrame(in, m));
        advance();
        f1 = _mm_add_ps(f1, mixMatrixFrame(in + 4, m));
        advance();
        f2 = _mm_add_ps(f2, mixMatrixFrame(in + 8, m));
        advance();
        f3 = _mm_add_ps(f3, mixMatrixFrame(in + 12, m));
        advance();
      } else {
        f0 = _mm_add_ps(f0, mixMatrixFrame(in, m));
        f1 = _mm_add_ps(f1, mixMatrixFrame(in + 4, m));
        f2 = _mm_add_ps(f2, mixMatrixFrame(in + 8, m));
        f3 = _mm_add_ps(f3, mixMatrixFrame(in + 12, m));
      }
    }
    _MM_TRANSPOSE4_PS(f0, f1, f2, f3);
    _mm_storeu_ps(rows[0] + n, f0);
    _mm_storeu_ps(rows[1] + n, f1);
    _mm_storeu_ps(rows[2] + n, f2);
    _mm_storeu_ps(rows[3] + n, f3);
  }
  // Continues at frame n with the columns as the loop above left them, already advanced for the
  // frames done.
  mixFramesInOrder(inputs, count, rows, n, frames, columns, steps ? increments : nullptr);
  // Without steps the matrices are only read, which mixMatrix4 relies on when it casts away const.
  if (!steps) return;
  for (int u = 0; u < count; ++u) {
    // Turns the advanced columns back into row order and stores them in the caller's matrix, ready
    // for the next block.
    alignas(16) float c[4][4];
    for (int k = 0; k < 4; ++k) _mm_store_ps(c[k], columns[u][k]);
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) matrices[u][4 * r + k] = c[k][r];
  }
}

void mixMatrix4(const float* input, float* output, std::uint64_t stride, std::uint64_t offset, std::uint64_t frames,
                const float matrix[16]) {
  float* matrices[1] = {const_cast<float*>(matrix)};  // not written without steps
  mixMatrices4(&input, 1, output, stride, offset, frames, matrices, nullptr);
}

void mixMatrix4Ramped(const float* input, float* output, std::uint64_t stride, std::uint64_t offset,
                      std::uint64_t frames, float matrix[16], const float step[16]) {
  mixMatrices4(&input, 1, output, stride, offset, frames, &matrix, &step);
}

}  // namespace kyxa::simd
