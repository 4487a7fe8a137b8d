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

inline float lane(__m128 v, int j) {
  alignas(16) float f[4];
  _mm_store_ps(f, v);
  return f[j];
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

// Block 0 of a real spectrum, whose lane 0 holds the special entries, float by
// float between the internal and the ordered layout.
void reorderFirstRealBlock(int n, const float* in, float* out, bool backward) {
  auto move = [&](int vector, int lane, int bin, bool imaginary) {
    int internal = 4 * vector + lane;
    int ordered = bin < 0 ? -bin - 1 : 2 * bin + (imaginary ? 1 : 0);
    if (backward) {
      out[internal] = in[ordered];
    } else {
      out[ordered] = in[internal];
    }
  };
  auto pair = [&](int vector, int lane, int bin) {
    move(vector, lane, bin, false);
    move(vector + 1, lane, bin, true);
  };
  move(0, 0, -1, false);  // Re X[0] at float 0
  move(1, 0, -2, false);  // Re X[N/2] at float 1
  pair(2, 0, n / 8);
  pair(4, 0, n / 4);
  pair(6, 0, 3 * n / 8);
  for (int f = 1; f < 4; ++f) {
    pair(0, f, f);
    pair(2, f, n / 4 - f);
    pair(4, f, n / 4 + f);
    pair(6, f, n / 2 - f);
  }
}

// Where the four bin ranges of real block k >= 1 lie: X[f] and X[N/4 + f] rising,
// X[N/4 - f] and X[N/2 - f] falling (f = 4k .. 4k + 3), written in the internal
// layout (vectors 0-1, 2-3, 4-5, 6-7 of the block) or the ordered one.
struct RealBlock {
  int n, k;
  bool ordered;
  template <int Range>
  float* at(float* spectrum) const {
    if (!ordered) return spectrum + 32 * k + 8 * Range;
    const int f = 4 * k;
    const int first[4] = {f, n / 4 - f - 3, n / 4 + f, n / 2 - f - 3};
    return spectrum + 2 * first[Range];
  }
  template <int Range>
  void store(float* spectrum, Cv v) const {
    ordered ? storeOrdered<Range % 2 == 1>(at<Range>(spectrum), v) : st(at<Range>(spectrum), v);
  }
  template <int Range>
  Cv load(const float* spectrum) const {
    float* p = at<Range>(const_cast<float*>(spectrum));
    return ordered ? loadOrdered<Range % 2 == 1>(p) : ld(p);
  }
};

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

KYXA_MULTIVERSION void finalizeReal(const SetupRecord& setup, const float* lanes, float* out, bool ordered) {
  const int n = setup.size, blocks = n / 32;
  if (blocks == 0) return;
  const float* e = setup.eTable.data();
  for (int k = 1; k < blocks; ++k) {
    Cv x[4];
    joinReal(e, lanes, k, x);
    const RealBlock block{n, k, ordered};
    block.store<0>(out, x[0]);
    block.store<1>(out, x[1]);
    block.store<2>(out, x[2]);
    block.store<3>(out, x[3]);
  }
  alignas(16) float first[32];
  Cv x[4];
  joinReal(e, lanes, 0, x);
  for (int r = 0; r < 4; ++r) st(first + 8 * r, x[r]);
  Cv packed = ld(lanes);
  float c[4], d[4];
  for (int j = 0; j < 4; ++j) {
    c[j] = lane(packed.re, j);
    d[j] = lane(packed.im, j);
  }
  const float s = std::numbers::sqrt2_v<float> * 0.5f;
  first[0] = (c[0] + c[2]) + (c[1] + c[3]);
  first[4] = (c[0] + c[2]) - (c[1] + c[3]);
  first[8] = d[0] + s * (d[1] - d[3]);
  first[12] = -d[2] - s * (d[1] + d[3]);
  first[16] = c[0] - c[2];
  first[20] = c[3] - c[1];
  first[24] = d[0] - s * (d[1] - d[3]);
  first[28] = d[2] - s * (d[1] + d[3]);
  if (ordered) {
    reorderFirstRealBlock(n, first, out, false);
  } else {
    std::memcpy(out, first, sizeof first);
  }
}

KYXA_MULTIVERSION void preprocessReal(const SetupRecord& setup, const float* in, float* lanes, bool ordered) {
  const int n = setup.size, blocks = n / 32;
  if (blocks == 0) return;
  const float* e = setup.eTable.data();
  for (int k = 1; k < blocks; ++k) {
    const RealBlock block{n, k, ordered};
    Cv x[4] = {block.load<0>(in), block.load<1>(in), block.load<2>(in), block.load<3>(in)};
    splitReal(e, x, lanes, k);
  }
  alignas(16) float first[32];
  if (ordered) {
    reorderFirstRealBlock(n, in, first, true);
  } else {
    std::memcpy(first, in, sizeof first);
  }
  Cv x[4] = {ld(first), ld(first + 8), ld(first + 16), ld(first + 24)};
  splitReal(e, x, lanes, 0);
  float a = first[0], z = first[4], p = first[8], q = first[12];
  float u = first[16], v = first[20], g = first[24], h = first[28];
  const float s = std::numbers::sqrt2_v<float>;
  float dc[4] = {a + z + 2 * u, a - z - 2 * v, a + z - 2 * u, a - z + 2 * v};
  float ny[4] = {2 * (p + g), s * (p - g) - s * (q + h), 2 * (h - q), -s * (p - g) - s * (q + h)};
  for (int j = 0; j < 4; ++j) {
    lanes[j] = dc[j];
    lanes[4 + j] = ny[j];
  }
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

void splitComplex(int n, const float* interleaved, float* vectors) {
  for (int t = 0; t < n / 4; ++t) {
    __m128 a = _mm_load_ps(interleaved + 8 * t), b = _mm_load_ps(interleaved + 8 * t + 4);
    _mm_store_ps(vectors + 8 * t, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_store_ps(vectors + 8 * t + 4, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
  }
}

void interleaveComplex(int n, const float* vectors, float* interleaved) {
  for (int t = 0; t < n / 4; ++t) {
    __m128 re = _mm_load_ps(vectors + 8 * t), im = _mm_load_ps(vectors + 8 * t + 4);
    _mm_store_ps(interleaved + 8 * t, _mm_unpacklo_ps(re, im));
    _mm_store_ps(interleaved + 8 * t + 4, _mm_unpackhi_ps(re, im));
  }
}

}  // namespace kyxa::fft
