/*
 * Moves spectra between the four-lane form of the lane transforms and one whole spectrum, in an
 * internal or an ordered layout. The finalize functions follow the lane transforms and the
 * preprocess functions precede them, both taking their rotation factors from the table that
 * fillETable lays out in matching blocks. Real spectra treat block 0 apart, because its lane 0
 * stands for the bins at multiples of N/8, which do not fit the four-range pattern.
 */
#include "dsp/fft/fft_layout.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "dsp/fft/multiversion.h"

namespace kyxa::fft {
namespace {

#define KYXA_LANE_WIDTH 4
#include "dsp/fft/lane_kernels.inc"
#undef KYXA_LANE_WIDTH

inline Cv ld(const float* p) { return load(p, 0); }
inline void st(float* p, Cv v) { store(p, 0, v); }

inline __m128 reversed(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }

// Four bins of one complex vector as eight ordered floats (re, im pairs) and back;
// Falling when the vector's lanes hold the bins in descending order.
template <bool Falling>
inline void storeOrdered(float* ordered, Cv v) {
  if constexpr (Falling) v = {reversed(v.re), reversed(v.im)};
  // Unaligned stores are needed: a falling range starts at an odd bin, such as 9, hence at float
  // 18.
  _mm_storeu_ps(ordered, _mm_unpacklo_ps(v.re, v.im));
  _mm_storeu_ps(ordered + 4, _mm_unpackhi_ps(v.re, v.im));
}

template <bool Falling>
inline Cv loadOrdered(const float* ordered) {
  __m128 a = _mm_loadu_ps(ordered), b = _mm_loadu_ps(ordered + 4);
  Cv v{_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
  if constexpr (Falling) v = {reversed(v.re), reversed(v.im)};
  return v;
}

// Where the four bin ranges of real block k lie: X[f] and X[N/4 + f] rising, X[N/4 - f]
// and X[N/2 - f] falling (f = 4k .. 4k + 3), in the internal layout (vectors 0-1,
// 2-3, 4-5, 6-7 of the block) or the ordered one.
template <bool Ordered>
struct RealBlock {
  int n, k;
  template <int Range>
  float* at(float* spectrum) const {
    if constexpr (!Ordered) {
      return spectrum + 32 * k + 8 * Range;
    } else {
      const int f = 4 * k;
      // For N = 64, k = 1 the ranges begin at bins 4, 9, 20 and 25, each running upwards in
      // memory. Bins N/8 = 8 and 3N/8 = 24 belong to no range of either block, which is why
      // storeFirstBlock writes them separately.
      const int first[4] = {f, n / 4 - f - 3, n / 4 + f, n / 2 - f - 3};
      return spectrum + 2 * first[Range];
    }
  }
  template <int Range>
  void store(float* spectrum, Cv v) const {
    if constexpr (Ordered) {
      storeOrdered<Range % 2 == 1>(at<Range>(spectrum), v);
    } else {
      st(at<Range>(spectrum), v);
    }
  }
  template <int Range>
  Cv load(const float* spectrum) const {
    float* p = at<Range>(const_cast<float*>(spectrum));
    if constexpr (Ordered) {
      return loadOrdered<Range % 2 == 1>(p);
    } else {
      return ld(p);
    }
  }
};

inline Cv withLaneZero(Cv v, float re, float im) {
  return {_mm_move_ss(v.re, _mm_set_ss(re)), _mm_move_ss(v.im, _mm_set_ss(im))};
}

template <bool Ordered>
[[gnu::always_inline]] inline void storeFirstBlock(int n, const Cv x[4], const FirstEntries& first, float* out) {
  // DC and Nyquist are both real, so they share one complex slot: floats 0 and 4 internally,
  // floats 0 and 1 when ordered.
  const Cv r0 = withLaneZero(x[0], first.dc, first.nyquist);
  if constexpr (!Ordered) {
    st(out, r0);
    st(out + 8, withLaneZero(x[1], first.eighth[0], first.eighth[1]));
    st(out + 16, withLaneZero(x[2], first.quarter[0], first.quarter[1]));
    st(out + 24, withLaneZero(x[3], first.threeEighths[0], first.threeEighths[1]));
  } else {
    // Lane 0 of the two middle ranges is X[N/4] for both; the last range's lane 0
    // would be X[N/2], whose real part lives at float 1.
    storeOrdered<false>(out, r0);
    storeOrdered<true>(out + 2 * (n / 4 - 3), withLaneZero(x[1], first.quarter[0], first.quarter[1]));
    storeOrdered<false>(out + 2 * (n / 4), withLaneZero(x[2], first.quarter[0], first.quarter[1]));
    // Bins N/2 - 3 to N/2 - 1 take six floats; a full second store would run two floats past the
    // N-float spectrum. For N = 64 these are floats 58 to 61, then 62 and 63.
    const __m128 re = reversed(x[3].re), im = reversed(x[3].im);
    _mm_storeu_ps(out + n - 6, _mm_unpacklo_ps(re, im));
    _mm_storel_pi(reinterpret_cast<__m64*>(out + n - 2), _mm_unpackhi_ps(re, im));
    out[2 * (n / 8)] = first.eighth[0];
    out[2 * (n / 8) + 1] = first.eighth[1];
    out[2 * (3 * n / 8)] = first.threeEighths[0];
    out[2 * (3 * n / 8) + 1] = first.threeEighths[1];
  }
}

// Block 0's four ranges for lanes 1 to 3 (lane 0 is left undefined) and its first entries.
template <bool Ordered>
[[gnu::always_inline]] inline void loadFirstBlock(int n, const float* in, Cv x[4], FirstEntries& first) {
  if constexpr (!Ordered) {
    for (int r = 0; r < 4; ++r) x[r] = ld(in + 8 * r);
    first = {in[0], in[4], {in[8], in[12]}, {in[16], in[20]}, {in[24], in[28]}};
  } else {
    x[0] = loadOrdered<false>(in);
    x[1] = loadOrdered<true>(in + 2 * (n / 4 - 3));
    x[2] = loadOrdered<false>(in + 2 * (n / 4));
    const __m128 a = _mm_loadu_ps(in + n - 6);
    // Loads two floats only, so nothing beyond float N - 1 is read; lane 0 becomes zero after the
    // reversal.
    const __m128 b = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(in + n - 2));
    x[3] = {reversed(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
            reversed(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)))};
    const int e = 2 * (n / 8), q = 2 * (n / 4), t = 2 * (3 * n / 8);
    first = {in[0], in[1], {in[e], in[e + 1]}, {in[q], in[q + 1]}, {in[t], in[t + 1]}};
  }
}

}  // namespace

void SetupRecord::clear() {
  size = complexVectorCount = kind = 0;
  std::memset(factors, 0, sizeof(factors));
  eTable.release();
  lanes.release();
}

void factorize(std::int32_t n, const int* trial, int trialCount, std::int32_t factors[15]) {
  std::memset(factors, 0, 15 * sizeof(std::int32_t));
  int count = 0;
  std::int32_t remaining = n;
  for (int t = 0; t < trialCount && remaining > 1; ++t) {
    // The bound of 13 keeps the radices inside the 15 entries. Whatever does not divide out is
    // left unreported.
    while (remaining != 1 && remaining % trial[t] == 0 && count < 13) {
      factors[2 + count] = trial[t];
      ++count;
      remaining /= trial[t];
      // Shifts the earlier radices up by one to free the front: 8 with trials 5, 3, 4, 2 yields 4,
      // then 2, and ends as 2, 4.
      if (trial[t] == 2 && count > 1) {
        for (int i = count - 1; i > 0; --i) factors[2 + i] = factors[1 + i];
        factors[2] = 2;
      }
    }
  }
  factors[0] = n;
  factors[1] = count;
}

bool fillETable(AlignedArray<float>& table, int size, int count) {
  // Takes 24 floats for each started group of four k: three m, each with four cosines and then
  // four sines. A count of zero still asks for four floats.
  std::size_t floats = std::size_t(6) * ((count + 3) / 4) * 4;
  if (!table.resize(floats == 0 ? 4 : floats)) return false;
  table.zero();
  for (int k = 0; k < count; ++k) {
    for (int m = 1; m <= 3; ++m) {
      float angle = -2.0f * std::numbers::pi_v<float> * float(m) * float(k) / float(size);
      // For k = 5, m = 2 the cosine goes to 24 + 8 + 1 = 33 and the sine to 37.
      std::size_t index = 24 * (k / 4) + 8 * (m - 1) + (k % 4);
      table[index] = std::cos(angle);
      table[index + 4] = std::sin(angle);
    }
  }
  return true;
}

template <bool Ordered>
[[gnu::always_inline]] inline void finalizeRealBlocks(const SetupRecord& setup, const float* lanes, float* out) {
  const int n = setup.size, blocks = n / 32;
  const float* e = setup.eTable.data();
  for (int k = 1; k < blocks; ++k) {
    Cv x[4];
    joinReal(e, lanes, k, x);
    const RealBlock<Ordered> block{n, k};
    block.template store<0>(out, x[0]);
    block.template store<1>(out, x[1]);
    block.template store<2>(out, x[2]);
    block.template store<3>(out, x[3]);
  }
  Cv x[4];
  joinReal(e, lanes, 0, x);
  // Lane 0 from each lane's DC (c) and Nyquist (d) value.
  alignas(16) float c[4], d[4];
  // The aligned loads require `lanes` on a 16-byte boundary.
  _mm_store_ps(c, _mm_load_ps(lanes));
  _mm_store_ps(d, _mm_load_ps(lanes + 4));
  storeFirstBlock<Ordered>(n, x, firstEntries(c, d), out);
}

template <bool Ordered>
[[gnu::always_inline]] inline void preprocessRealBlocks(const SetupRecord& setup, const float* in, float* lanes) {
  const int n = setup.size, blocks = n / 32;
  const float* e = setup.eTable.data();
  for (int k = 1; k < blocks; ++k) {
    const RealBlock<Ordered> block{n, k};
    Cv x[4] = {block.template load<0>(in), block.template load<1>(in), block.template load<2>(in),
               block.template load<3>(in)};
    splitReal(e, x, lanes, k);
  }
  Cv x[4];
  FirstEntries first;
  loadFirstBlock<Ordered>(n, in, x, first);
  splitReal(e, x, lanes, 0);
  alignas(16) float re[4], im[4];
  firstLanes(first, re, im);
  // Stored after splitReal so that vector 0 ends up with each lane's DC and Nyquist values from
  // the first entries, and not with what came of the undefined lane 0.
  _mm_store_ps(lanes, _mm_load_ps(re));
  _mm_store_ps(lanes + 4, _mm_load_ps(im));
}

KYXA_MULTIVERSION void finalizeReal(const SetupRecord& setup, const float* lanes, float* out, bool ordered) {
  // Block 0 runs outside the loop, so without this test an empty set-up would still be processed.
  if (setup.size < 32) return;
  // The layout is picked once, outside the loops, and forced inlining lets each clone compile them
  // for its own instruction set.
  ordered ? finalizeRealBlocks<true>(setup, lanes, out) : finalizeRealBlocks<false>(setup, lanes, out);
}

KYXA_MULTIVERSION void preprocessReal(const SetupRecord& setup, const float* in, float* lanes, bool ordered) {
  if (setup.size < 32) return;
  ordered ? preprocessRealBlocks<true>(setup, in, lanes) : preprocessRealBlocks<false>(setup, in, lanes);
}

// Complex block k: vectors 2q, 2q + 1 hold X[f + q N/4], f = 4k .. 4k + 3; in the
// ordered layout those bins start at float 2 (q N/4 + 4k).
KYXA_MULTIVERSION void finalizeComplex(const SetupRecord& setup, const float* lanes, float* out, bool ordered) {
  const int n = setup.size, blocks = n / 16;
  for (int k = 0; k < blocks; ++k) {
    Cv y[4];
    loadTransposed(lanes, k, y);
    twist(setup.eTable.data() + 24 * k, y, false);
    // Lane j holds points 4t + j, so X[f + q N/4] is the sum over j of (-i)^(jq) times the twisted
    // y[j]; one twist serves all four q.
    const Cv x[4] = {y[0] + y[1] + y[2] + y[3], y[0] - mulI(y[1]) - y[2] + mulI(y[3]), y[0] - y[1] + y[2] - y[3],
                     y[0] + mulI(y[1]) - y[2] - mulI(y[3])};
    for (int q = 0; q < 4; ++q) {
      // With N = 64, k = 2, q = 3, bins 56 to 59 start at float 112 when ordered and at float 88
      // internally.
      ordered ? storeOrdered<false>(out + 2 * (q * (n / 4) + 4 * k), x[q]) : st(out + 32 * k + 8 * q, x[q]);
    }
  }
}

KYXA_MULTIVERSION void preprocessComplex(const SetupRecord& setup, const float* in, float* lanes, bool ordered) {
  const int n = setup.size, blocks = n / 16;
  for (int k = 0; k < blocks; ++k) {
    Cv x[4];
    for (int q = 0; q < 4; ++q) {
      x[q] = ordered ? loadOrdered<false>(in + 2 * (q * (n / 4) + 4 * k)) : ld(in + 32 * k + 8 * q);
    }
    // Undoes finalizeComplex in reverse order: the butterfly first, with opposite signs, then the
    // twist. Nothing is divided by 4, which with the lanes' factor N/4 makes the overall factor N.
    Cv y[4] = {x[0] + x[1] + x[2] + x[3], x[0] + mulI(x[1]) - x[2] - mulI(x[3]), x[0] - x[1] + x[2] - x[3],
               x[0] - mulI(x[1]) - x[2] + mulI(x[3])};
    twist(setup.eTable.data() + 24 * k, y, true);
    storeTransposed(lanes, k, y);
  }
}

}  // namespace kyxa::fft
