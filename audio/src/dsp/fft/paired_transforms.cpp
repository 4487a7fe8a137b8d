// Two real transforms of one size at once, for AVX2 with fused multiply-add: the
// first transform's four lanes in the low half of every register, the second's in
// the high half, so that each pass over the data serves both. Forward: two signals
// (the two filters of a pair) into their internal-layout spectra. Inverse: the bin
// products of one spectrum with each of two others (a signal through the two filters
// of a pair), taken as the first pass reads them.
#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <numbers>

#include "dsp/fft/fft_layout.h"
#include "dsp/fft/lane_fft.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace kyxa::fft {
namespace {

#define KYXA_LANE_WIDTH 8
#include "dsp/fft/lane_kernels.inc"
#undef KYXA_LANE_WIDTH

// Complex vector i (eight floats: four real parts, four imaginary parts) of a times
// that of b, beside a times that of c.
[[gnu::always_inline]] inline Cv products(const float* a, const float* b, const float* c, std::size_t i) {
  const float* x = a + 8 * i;
  const V ar = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(x));
  const V ai = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(x + 4));
  const V fr = _mm256_loadu2_m128(c + 8 * i, b + 8 * i), fi = _mm256_loadu2_m128(c + 8 * i + 4, b + 8 * i + 4);
  return {vsub(vmul(ar, fr), vmul(ai, fi)), vadd(vmul(ar, fi), vmul(ai, fr))};
}

float low(V v) { return _mm256_cvtss_f32(v); }
float high(V v) { return _mm_cvtss_f32(_mm256_extractf128_ps(v, 1)); }

// The paired lanes of the products' inverse, as preprocessReal makes one
// transform's from an internal-layout spectrum.
void preprocessProducts(const SetupRecord& setup, const float* a, const float* b, const float* c, float* lanes) {
  const int blocks = setup.size / 32;
  const float* e = setup.eTable.data();
  for (int k = 1; k < blocks; ++k) {
    const std::size_t v = std::size_t(4 * k);
    const Cv x[4] = {products(a, b, c, v), products(a, b, c, v + 1), products(a, b, c, v + 2),
                     products(a, b, c, v + 3)};
    splitReal(e, x, lanes, k);
  }
  Cv x[4] = {products(a, b, c, 0), products(a, b, c, 1), products(a, b, c, 2), products(a, b, c, 3)};
  // Lane 0 of vector 0 holds the real DC and Nyquist bins, whose products are plain.
  const FirstEntries firstB{a[0] * b[0], a[4] * b[4], {low(x[1].re), low(x[1].im)}, {low(x[2].re), low(x[2].im)},
                            {low(x[3].re), low(x[3].im)}};
  const FirstEntries firstC{a[0] * c[0], a[4] * c[4], {high(x[1].re), high(x[1].im)}, {high(x[2].re), high(x[2].im)},
                            {high(x[3].re), high(x[3].im)}};
  splitReal(e, x, lanes, 0);
  alignas(32) float re[8], im[8];
  firstLanes(firstB, re, im);
  firstLanes(firstC, re + 4, im + 4);
  vstore(lanes, _mm256_load_ps(re));
  vstore(lanes + kHalf, _mm256_load_ps(im));
}

// The two signals' rows, which the last backward stage writes: its complex vector i
// holds samples 8i .. 8i + 7 of each (a real transform's stages never write
// interleaved points).
struct Rows {
  float* b;
  float* c;
};

template <bool>
[[gnu::always_inline]] inline void put(Rows rows, std::size_t i, Cv v) {
  _mm256_storeu2_m128(rows.c + 8 * i, rows.b + 8 * i, v.re);
  _mm256_storeu2_m128(rows.c + 8 * i + 4, rows.b + 8 * i + 4, v.im);
}

// The two signals' rows, which the first forward stage reads (complex vector i as
// the last stage's output above).
struct InRows {
  const float* b;
  const float* c;
};

template <bool>
[[gnu::always_inline]] inline Cv take(InRows rows, std::size_t i) {
  return {_mm256_loadu2_m128(rows.c + 8 * i, rows.b + 8 * i), _mm256_loadu2_m128(rows.c + 8 * i + 4, rows.b + 8 * i + 4)};
}

// Complex vector i of an internal-layout spectrum, the low half to outB and the high
// half to outC.
[[gnu::always_inline]] inline void storeHalves(float* outB, float* outC, std::size_t i, Cv v) {
  put<false>(Rows{outB, outC}, i, v);
}

// The two internal-layout spectra from the paired lanes of the forward transform, as
// finalizeReal makes one transform's.
void finalizePair(const SetupRecord& setup, const float* lanes, float* outB, float* outC) {
  const int blocks = setup.size / 32;
  const float* e = setup.eTable.data();
  for (int k = 0; k < blocks; ++k) {
    Cv x[4];
    joinReal(e, lanes, k, x);
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) storeHalves(outB, outC, std::size_t(4 * k + r), x[r]);
  }
  // Lane 0 of block 0 from each lane's DC (c) and Nyquist (d) value, as in finalizeReal.
  float* outs[2] = {outB, outC};
  for (int t = 0; t < 2; ++t) {
    const FirstEntries first = firstEntries(lanes + 4 * t, lanes + kHalf + 4 * t);
    float* out = outs[t];
    out[0] = first.dc;
    out[4] = first.nyquist;
    out[8] = first.eighth[0];
    out[12] = first.eighth[1];
    out[16] = first.quarter[0];
    out[20] = first.quarter[1];
    out[24] = first.threeEighths[0];
    out[28] = first.threeEighths[1];
  }
}

}  // namespace

float* LanePlan::realForwardPair(const float* inB, const float* inC, float* a, float* b) const {
  const float* src = nullptr;
  float* dst = a;
  std::size_t stride = 1;
  for (int s = 0; s < stageCount_; ++s) {
    const Stage& st = stages_[s];
    const std::size_t count = std::size_t(st.length / st.radix);
    const float* tw = twiddles_.data() + st.twiddles;
    const bool first = s == 0, last = s == stageCount_ - 1;
    if (last) {
      first ? anySplitStage(st.radix, InRows{inB, inC}, dst, stride, split_.data())
            : anySplitStage(st.radix, src, dst, stride, split_.data());
    } else {
      first ? anyStage<false>(st.radix, InRows{inB, inC}, dst, count, stride, tw, false)
            : anyStage<false>(st.radix, src, dst, count, stride, tw, false);
    }
    stride *= std::size_t(st.radix);
    src = dst;
    dst = dst == a ? b : a;
  }
  return const_cast<float*>(src);
}

void LanePlan::realBackwardPair(float* spectrum, float* other, float* outB, float* outC) const {
  const float* src = spectrum;
  float* dst = other;
  std::size_t stride = 1;
  for (int s = 0; s < stageCount_; ++s) {
    const Stage& st = stages_[s];
    const std::size_t count = std::size_t(st.length / st.radix);
    const float* tw = twiddles_.data() + st.twiddles;
    const bool last = s == stageCount_ - 1;
    if (s == 0) {
      last ? anyJoinStage(st.radix, src, Rows{outB, outC}, count, tw, split_.data())
           : anyJoinStage(st.radix, src, dst, count, tw, split_.data());
    } else {
      last ? anyStage<true>(st.radix, src, Rows{outB, outC}, count, stride, tw, false)
           : anyStage<true>(st.radix, src, dst, count, stride, tw, false);
    }
    stride *= std::size_t(st.radix);
    src = dst;
    dst = dst == other ? spectrum : other;
  }
}

void forwardPair(const SetupRecord& setup, const float* inB, const float* inC, float* outB, float* outC,
                 float* work) {
  const std::size_t n = std::size_t(setup.size);
  const float* lanes = setup.lanes.realForwardPair(inB, inC, work, work + 2 * n);
  finalizePair(setup, lanes, outB, outC);
}

void inverseProductPair(const SetupRecord& setup, const float* a, const float* b, const float* c, float* outB,
                        float* outC, float* work) {
  const std::size_t n = std::size_t(setup.size);
  preprocessProducts(setup, a, b, c, work);
  setup.lanes.realBackwardPair(work, work + 2 * n, outB, outC);
}

}  // namespace kyxa::fft

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
