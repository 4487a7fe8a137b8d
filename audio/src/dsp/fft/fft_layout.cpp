#include "dsp/fft/fft_layout.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "dsp/fft/multiversion.h"

namespace kyxa::fft {
namespace {

struct Cv {
  __m128 re, im;
};
inline Cv ld(const float* p) { return {_mm_load_ps(p), _mm_load_ps(p + 4)}; }
inline void st(float* p, Cv v) {
  _mm_store_ps(p, v.re);
  _mm_store_ps(p + 4, v.im);
}
inline Cv operator+(Cv a, Cv b) { return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)}; }
inline Cv operator-(Cv a, Cv b) { return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)}; }
inline Cv conj(Cv a) { return {a.re, _mm_sub_ps(_mm_setzero_ps(), a.im)}; }
inline Cv mulI(Cv a) { return {_mm_sub_ps(_mm_setzero_ps(), a.im), a.re}; }
inline Cv mul(Cv a, __m128 c, __m128 s) {
  return {_mm_sub_ps(_mm_mul_ps(a.re, c), _mm_mul_ps(a.im, s)), _mm_add_ps(_mm_mul_ps(a.re, s), _mm_mul_ps(a.im, c))};
}
inline Cv mulConj(Cv a, __m128 c, __m128 s) { return mul(a, c, _mm_sub_ps(_mm_setzero_ps(), s)); }

// Loads complex vectors 4k..4k+3 of packed lane spectra and transposes them so
// that y[j] holds lane j's bins 4k..4k+3.
[[gnu::always_inline]] inline void loadTransposed(const float* lanes, int block, Cv y[4]) {
  const float* p = lanes + 32 * block;
  __m128 r0 = _mm_load_ps(p), r1 = _mm_load_ps(p + 8), r2 = _mm_load_ps(p + 16), r3 = _mm_load_ps(p + 24);
  __m128 i0 = _mm_load_ps(p + 4), i1 = _mm_load_ps(p + 12), i2 = _mm_load_ps(p + 20), i3 = _mm_load_ps(p + 28);
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  _MM_TRANSPOSE4_PS(i0, i1, i2, i3);
  y[0] = {r0, i0};
  y[1] = {r1, i1};
  y[2] = {r2, i2};
  y[3] = {r3, i3};
}

[[gnu::always_inline]] inline void storeTransposed(float* lanes, int block, Cv y[4]) {
  float* p = lanes + 32 * block;
  _MM_TRANSPOSE4_PS(y[0].re, y[1].re, y[2].re, y[3].re);
  _MM_TRANSPOSE4_PS(y[0].im, y[1].im, y[2].im, y[3].im);
#pragma GCC unroll 4
  for (int b = 0; b < 4; ++b) st(p + 8 * b, y[b]);
}

// Z_j = W^j Y_j with W from the e-table of the block.
[[gnu::always_inline]] inline void twist(const float* e, Cv y[4], bool conjugate) {
#pragma GCC unroll 3
  for (int m = 1; m < 4; ++m) {
    __m128 c = _mm_load_ps(e + 8 * (m - 1)), s = _mm_load_ps(e + 8 * (m - 1) + 4);
    y[m] = conjugate ? mulConj(y[m], c, s) : mul(y[m], c, s);
  }
}

inline __m128 reversed(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }

// Four bins of one complex vector as eight ordered floats (re, im pairs) and back;
// Falling when the vector's lanes hold the bins in descending order.
template <bool Falling>
inline void storeOrdered(float* ordered, Cv v) {
  if constexpr (Falling) v = {reversed(v.re), reversed(v.im)};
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

// Block 0 of a real spectrum holds in lane 0, instead of bin 0 of its four ranges,
// Re X[0] and Re X[N/2] (vectors 0, 1), then X[N/8], X[N/4] and X[3N/8]; the
// ordered layout has the first two at floats 0 and 1 and the others at their bins.
struct FirstEntries {
  float dc, nyquist, eighth[2], quarter[2], threeEighths[2];
};

inline Cv withLaneZero(Cv v, float re, float im) {
  return {_mm_move_ss(v.re, _mm_set_ss(re)), _mm_move_ss(v.im, _mm_set_ss(im))};
}

template <bool Ordered>
[[gnu::always_inline]] inline void storeFirstBlock(int n, const Cv x[4], const FirstEntries& first, float* out) {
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
    const __m128 b = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(in + n - 2));
    x[3] = {reversed(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
            reversed(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)))};
    const int e = 2 * (n / 8), q = 2 * (n / 4), t = 2 * (3 * n / 8);
    first = {in[0], in[1], {in[e], in[e + 1]}, {in[q], in[q + 1]}, {in[t], in[t + 1]}};
  }
}

// The values of real block k, X[f], X[N/4 - f], X[N/4 + f], X[N/2 - f], from the
// lanes' bins f = 4k .. 4k + 3, and back (times 4).
[[gnu::always_inline]] inline void joinReal(const float* e, const float* lanes, int k, Cv x[4]) {
  Cv y[4];
  loadTransposed(lanes, k, y);
  twist(e + 24 * k, y, false);
  x[0] = y[0] + y[1] + y[2] + y[3];
  x[1] = conj(y[0] + mulI(y[1]) - y[2] - mulI(y[3]));
  x[2] = y[0] - mulI(y[1]) - y[2] + mulI(y[3]);
  x[3] = conj(y[0] - y[1] + y[2] - y[3]);
}

[[gnu::always_inline]] inline void splitReal(const float* e, const Cv x[4], float* lanes, int k) {
  Cv xf = x[0], xa = conj(x[1]), xb = x[2], xc = conj(x[3]);
  Cv y[4] = {xf + xb + xc + xa, xf + mulI(xb) - xc - mulI(xa), xf - xb + xc - xa, xf - mulI(xb) - xc + mulI(xa)};
  twist(e + 24 * k, y, true);
  storeTransposed(lanes, k, y);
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
    while (remaining != 1 && remaining % trial[t] == 0 && count < 13) {
      factors[2 + count] = trial[t];
      ++count;
      remaining /= trial[t];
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
  std::size_t floats = std::size_t(6) * ((count + 3) / 4) * 4;
  if (!table.resize(floats == 0 ? 4 : floats)) return false;
  table.zero();
  for (int k = 0; k < count; ++k) {
    for (int m = 1; m <= 3; ++m) {
      float angle = -2.0f * std::numbers::pi_v<float> * float(m) * float(k) / float(size);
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
  _mm_store_ps(c, _mm_load_ps(lanes));
  _mm_store_ps(d, _mm_load_ps(lanes + 4));
  const float s = std::numbers::sqrt2_v<float> * 0.5f;
  const FirstEntries first{(c[0] + c[2]) + (c[1] + c[3]),
                           (c[0] + c[2]) - (c[1] + c[3]),
                           {d[0] + s * (d[1] - d[3]), -d[2] - s * (d[1] + d[3])},
                           {c[0] - c[2], c[3] - c[1]},
                           {d[0] - s * (d[1] - d[3]), d[2] - s * (d[1] + d[3])}};
  storeFirstBlock<Ordered>(n, x, first, out);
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
  // Each lane's DC and Nyquist value (vector 0, which lane 0 of x fed) from the first entries.
  const float a = first.dc, z = first.nyquist, p = first.eighth[0], q = first.eighth[1];
  const float u = first.quarter[0], v = first.quarter[1], g = first.threeEighths[0], h = first.threeEighths[1];
  const float s = std::numbers::sqrt2_v<float>;
  _mm_store_ps(lanes, _mm_setr_ps(a + z + 2 * u, a - z - 2 * v, a + z - 2 * u, a - z + 2 * v));
  _mm_store_ps(lanes + 4, _mm_setr_ps(2 * (p + g), s * (p - g) - s * (q + h), 2 * (h - q), -s * (p - g) - s * (q + h)));
}

KYXA_MULTIVERSION void finalizeReal(const SetupRecord& setup, const float* lanes, float* out, bool ordered) {
  if (setup.size < 32) return;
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
    const Cv x[4] = {y[0] + y[1] + y[2] + y[3], y[0] - mulI(y[1]) - y[2] + mulI(y[3]), y[0] - y[1] + y[2] - y[3],
                     y[0] + mulI(y[1]) - y[2] - mulI(y[3])};
    for (int q = 0; q < 4; ++q) {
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
    Cv y[4] = {x[0] + x[1] + x[2] + x[3], x[0] + mulI(x[1]) - x[2] - mulI(x[3]), x[0] - x[1] + x[2] - x[3],
               x[0] - mulI(x[1]) - x[2] + mulI(x[3])};
    twist(setup.eTable.data() + 24 * k, y, true);
    storeTransposed(lanes, k, y);
  }
}

}  // namespace kyxa::fft
