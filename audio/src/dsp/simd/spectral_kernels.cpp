/*
 * Multiplies, accumulates and crossfades spectra and sample blocks, choosing the instruction set
 * at run time from cpuHasAvx and cpuHasAvx512. Complex values lie as real and imaginary floats
 * side by side. The single-product kernels and the crossfade may first step value by value to a
 * 256-byte boundary, then work in 256-byte blocks, and finish the tail one value at a time.
 * complexMultiplySum instead hands the range to one of three builds of the same included code and
 * completes what that leaves.
 */
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "dsp/simd/kernels.h"
#include "platform/cpu.h"

namespace kyxa::simd {
namespace {

// Both the unit of work of the block loops and the address boundary the lead-in loops step to.
constexpr std::uint64_t kBlockBytes = 256;
constexpr std::uint64_t kComplexPerBlock = kBlockBytes / 8;  // 32 complex values
constexpr std::uint64_t kSamplesPerBlock = kBlockBytes / 4;  // 64 samples

inline std::uintptr_t offset(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % kBlockBytes; }

template <bool Accumulate>
inline void complexOne(float* dst, const float* x, const float* h, std::uint64_t k) {
  // Both parts are computed before either is stored, so dst may be x or h. For x = 1 + 2i and h =
  // 3 + 4i, re = 3 - 8 = -5 and im = 4 + 6 = 10.
  float re = x[2 * k] * h[2 * k] - x[2 * k + 1] * h[2 * k + 1];
  float im = x[2 * k] * h[2 * k + 1] + x[2 * k + 1] * h[2 * k];
  if constexpr (Accumulate) {
    dst[2 * k] += re;
    dst[2 * k + 1] += im;
  } else {
    dst[2 * k] = re;
    dst[2 * k + 1] = im;
  }
}

namespace sum_sse {
// The same text is included three times, at widths 4, 8 and 16, each in its own namespace so that
// the names do not clash.
#define KYXA_SUM_WIDTH 4
#include "dsp/simd/complex_sum_path.inc"
#undef KYXA_SUM_WIDTH
}  // namespace sum_sse

#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif
namespace sum_avx {
#define KYXA_SUM_WIDTH 8
#include "dsp/simd/complex_sum_path.inc"
#undef KYXA_SUM_WIDTH
}  // namespace sum_avx
#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// The widest path, for the sums. Its target has fused multiply-adds, which would round
// each product and sum once: products and sums stay apart, so it rounds as the others do.
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#pragma clang fp contract(off)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#pragma GCC optimize("fp-contract=off")
#endif
namespace sum_avx512 {
// Entered only from complexMultiplySum, when cpuHasAvx512 is set.
#define KYXA_SUM_WIDTH 16
#include "dsp/simd/complex_sum_path.inc"
#undef KYXA_SUM_WIDTH
}  // namespace sum_avx512
#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

template <bool Accumulate, bool Aligned>
void complexBlockSse(float* dst, const float* x, const float* h) {
  // The aligned forms fault on an address that is not a multiple of 16, so Aligned may be true
  // only when complexKernel has checked dst.
  auto load = [](const float* p) { return Aligned ? _mm_load_ps(p) : _mm_loadu_ps(p); };
  for (std::uint64_t k = 0; k < kComplexPerBlock; k += 4) {
    __m128 lo, hi2;
    sum_sse::product(x + 2 * k, h + 2 * k, lo, hi2);
    float* dp = dst + 2 * k;
    if constexpr (Accumulate) {
      lo = _mm_add_ps(lo, load(dp));
      hi2 = _mm_add_ps(hi2, load(dp + 4));
    }
    if constexpr (Aligned) {
      _mm_store_ps(dp, lo);
      _mm_store_ps(dp + 4, hi2);
    } else {
      _mm_storeu_ps(dp, lo);
      _mm_storeu_ps(dp + 4, hi2);
    }
  }
}

// The SSE body's operations eight lanes wide (no fused multiply-add, so both paths
// give the same results): per 128-bit lane the same shuffles and interleaves.
template <bool Accumulate>
__attribute__((target("avx"))) void complexBlockAvx(float* dst, const float* x, const float* h) {
  // Four passes of eight values make one block; lo goes to the first four values of a pass and
  // high to the next four.
  for (std::uint64_t k = 0; k < kComplexPerBlock; k += 8) {
    __m256 lo, high;
    sum_avx::product(x + 2 * k, h + 2 * k, lo, high);
    float* dp = dst + 2 * k;
    if constexpr (Accumulate) {
      lo = _mm256_add_ps(lo, _mm256_loadu_ps(dp));
      high = _mm256_add_ps(high, _mm256_loadu_ps(dp + 8));
    }
    _mm256_storeu_ps(dp, lo);
    _mm256_storeu_ps(dp + 8, high);
  }
}

template <bool Accumulate>
void complexKernel(float* dst, const float* x, const float* h, std::uint64_t n) {
  std::uint64_t k = 0;
  if (n * 8 >= kBlockBytes) {
    // Each scalar step moves all three pointers by 8 bytes, so they reach a boundary together only
    // if they start at the same offset, and only if that offset is a multiple of 8. At offset 240
    // two scalar values are enough.
    bool same = offset(dst) == offset(x) && offset(dst) == offset(h) && offset(dst) % 8 == 0;
    if (same) {
      for (; offset(dst + 2 * k) != 0 && k < n; ++k) complexOne<Accumulate>(dst, x, h, k);
    }
    // Only the SSE path uses this; the AVX block loads and stores dst unaligned.
    const bool aligned = same && offset(dst + 2 * k) % 16 == 0;
    for (; k + kComplexPerBlock <= n; k += kComplexPerBlock) {
      if (cpuHasAvx) {
        complexBlockAvx<Accumulate>(dst + 2 * k, x + 2 * k, h + 2 * k);
      } else if (aligned) {
        complexBlockSse<Accumulate, true>(dst + 2 * k, x + 2 * k, h + 2 * k);
      } else {
        complexBlockSse<Accumulate, false>(dst + 2 * k, x + 2 * k, h + 2 * k);
      }
    }
  }
  // Takes the last values, fewer than 32, or the whole input when n is below 32.
  for (; k < n; ++k) complexOne<Accumulate>(dst, x, h, k);
}

void crossfadeBlockScalar(float* dst, const float* a, const float* b, float g, float step) {
#pragma GCC unroll 64
  for (std::uint64_t i = 0; i < kSamplesPerBlock; ++i) dst[i] = a[i] + (b[i] - a[i]) * (g + float(i) * step);
}

void crossfadeBlockSse(float* dst, const float* a, const float* b, float g, float step) {
  // _mm_set_ps takes the highest lane first, so lane 0 gets 0 and lane 3 gets 3 * step.
  const __m128 ramp = _mm_set_ps(3 * step, 2 * step, step, 0.0f);
  for (std::uint64_t i = 0; i < kSamplesPerBlock; i += 4) {
    __m128 gain = _mm_add_ps(_mm_set1_ps(g + float(i) * step), ramp);
    __m128 va = _mm_loadu_ps(a + i), vb = _mm_loadu_ps(b + i);
    _mm_storeu_ps(dst + i, _mm_add_ps(va, _mm_mul_ps(_mm_sub_ps(vb, va), gain)));
  }
}

}  // namespace

void complexMultiply(float* dst, const float* x, const float* h, std::uint64_t n) { complexKernel<false>(dst, x, h, n); }

void complexMultiplyAdd(float* dst, const float* x, const float* h, std::uint64_t n) {
  complexKernel<true>(dst, x, h, n);
}

void complexMultiplySum(const ComplexSum& sum, std::uint64_t n) {
  // Nothing is written in this case, not even with writeFirst set.
  if (sum.outputs == 0 || sum.terms == 0) return;
  std::uint64_t k = cpuHasAvx512 ? sum_avx512::sums(sum, 0, n)
                    : cpuHasAvx  ? sum_avx::sums(sum, 0, n)
                                 : sum_sse::sums(sum, 0, n);
  for (; k < n; ++k) {
    for (std::uint64_t j = 0; j < sum.outputs; ++j) {
      // Row j of the table of h pointers: with 3 terms, output 1 uses entries 3, 4 and 5.
      const float* const* h = sum.h + j * sum.terms;
      for (std::uint64_t t = 0; t < sum.terms; ++t) {
        // Only the first term may overwrite; a later one doing so would discard the sum so far.
        if (t == 0 && sum.writeFirst) {
          complexOne<false>(sum.dst[j], sum.x[0], h[0], k);
        } else {
          complexOne<true>(sum.dst[j], sum.x[t], h[t], k);
        }
      }
    }
  }
}

void crossfade(float* dst, const float* a, const float* b, float* gain, float step, std::uint64_t n) {
  float g = *gain;
  std::uint64_t i = 0;
  if (n * 4 >= kBlockBytes) {
    if (offset(dst) == offset(a) && offset(dst) == offset(b)) {
      // The gain moves along with the samples, so the first block starts at the gain its first
      // sample needs.
      for (; offset(dst + i) != 0 && i < n; ++i, g += step) dst[i] = a[i] + (b[i] - a[i]) * g;
    }
    for (; i + kSamplesPerBlock <= n; i += kSamplesPerBlock) {
      if (cpuHasAvx) {
        crossfadeBlockScalar(dst + i, a + i, b + i, g, step);
      } else {
        crossfadeBlockSse(dst + i, a + i, b + i, g, step);
      }
      // A block gets g by value, so the ramp is advanced here by all 64 samples: with a step of
      // 1/256, g grows by 0.25.
      g += float(kSamplesPerBlock) * step;
    }
  }
  for (; i < n; ++i, g += step) dst[i] = a[i] + (b[i] - a[i]) * g;
  *gain = g;
}

}  // namespace kyxa::simd
