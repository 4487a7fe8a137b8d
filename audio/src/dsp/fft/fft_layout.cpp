#include "dsp/fft/fft_layout.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <numbers>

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
void loadTransposed(const float* lanes, int block, Cv y[4]) {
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

void storeTransposed(float* lanes, int block, Cv y[4]) {
  float* p = lanes + 32 * block;
  _MM_TRANSPOSE4_PS(y[0].re, y[1].re, y[2].re, y[3].re);
  _MM_TRANSPOSE4_PS(y[0].im, y[1].im, y[2].im, y[3].im);
  for (int b = 0; b < 4; ++b) st(p + 8 * b, y[b]);
}

// Z_j = W^j Y_j with W from the e-table of the block.
void twist(const float* e, Cv y[4], bool conjugate) {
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

void finalizeReal(const SetupRecord& setup, const float* lanes, float* internal) {
  const int blocks = setup.size / 32;
  for (int k = 0; k < blocks; ++k) {
    Cv y[4];
    loadTransposed(lanes, k, y);
    twist(setup.eTable.data() + 24 * k, y, false);
    Cv xf = y[0] + y[1] + y[2] + y[3];
    Cv xb = y[0] - mulI(y[1]) - y[2] + mulI(y[3]);
    Cv xc = conj(y[0] - y[1] + y[2] - y[3]);
    Cv xa = conj(y[0] + mulI(y[1]) - y[2] - mulI(y[3]));
    float* out = internal + 32 * k;
    st(out, xf);
    st(out + 8, xa);
    st(out + 16, xb);
    st(out + 24, xc);
  }
  if (blocks == 0) return;
  Cv packed = ld(lanes);
  float c[4], d[4];
  for (int j = 0; j < 4; ++j) {
    c[j] = lane(packed.re, j);
    d[j] = lane(packed.im, j);
  }
  const float s = std::numbers::sqrt2_v<float> * 0.5f;
  internal[0] = (c[0] + c[2]) + (c[1] + c[3]);
  internal[4] = (c[0] + c[2]) - (c[1] + c[3]);
  internal[8] = d[0] + s * (d[1] - d[3]);
  internal[12] = -d[2] - s * (d[1] + d[3]);
  internal[16] = c[0] - c[2];
  internal[20] = c[3] - c[1];
  internal[24] = d[0] - s * (d[1] - d[3]);
  internal[28] = d[2] - s * (d[1] + d[3]);
}

void preprocessReal(const SetupRecord& setup, const float* internal, float* lanes) {
  const int blocks = setup.size / 32;
  for (int k = 0; k < blocks; ++k) {
    const float* in = internal + 32 * k;
    Cv xf = ld(in), xa = conj(ld(in + 8)), xb = ld(in + 16), xc = conj(ld(in + 24));
    Cv y[4] = {xf + xb + xc + xa, xf + mulI(xb) - xc - mulI(xa), xf - xb + xc - xa, xf - mulI(xb) - xc + mulI(xa)};
    twist(setup.eTable.data() + 24 * k, y, true);
    storeTransposed(lanes, k, y);
  }
  if (blocks == 0) return;
  float a = internal[0], z = internal[4], p = internal[8], q = internal[12];
  float u = internal[16], v = internal[20], g = internal[24], h = internal[28];
  const float s = std::numbers::sqrt2_v<float>;
  float dc[4] = {a + z + 2 * u, a - z - 2 * v, a + z - 2 * u, a - z + 2 * v};
  float ny[4] = {2 * (p + g), s * (p - g) - s * (q + h), 2 * (h - q), -s * (p - g) - s * (q + h)};
  for (int j = 0; j < 4; ++j) {
    lanes[j] = dc[j];
    lanes[4 + j] = ny[j];
  }
}

void finalizeComplex(const SetupRecord& setup, const float* lanes, float* internal) {
  const int blocks = setup.size / 16;
  for (int k = 0; k < blocks; ++k) {
    Cv y[4];
    loadTransposed(lanes, k, y);
    twist(setup.eTable.data() + 24 * k, y, false);
    float* out = internal + 32 * k;
    st(out, y[0] + y[1] + y[2] + y[3]);
    st(out + 8, y[0] - mulI(y[1]) - y[2] + mulI(y[3]));
    st(out + 16, y[0] - y[1] + y[2] - y[3]);
    st(out + 24, y[0] + mulI(y[1]) - y[2] - mulI(y[3]));
  }
}

void preprocessComplex(const SetupRecord& setup, const float* internal, float* lanes) {
  const int blocks = setup.size / 16;
  for (int k = 0; k < blocks; ++k) {
    const float* in = internal + 32 * k;
    Cv x0 = ld(in), x1 = ld(in + 8), x2 = ld(in + 16), x3 = ld(in + 24);
    Cv y[4] = {x0 + x1 + x2 + x3, x0 + mulI(x1) - x2 - mulI(x3), x0 - x1 + x2 - x3, x0 - mulI(x1) - x2 + mulI(x3)};
    twist(setup.eTable.data() + 24 * k, y, true);
    storeTransposed(lanes, k, y);
  }
}

void reorderReal(int n, const float* in, float* out, bool backward) {
  auto move = [&](int block, int vector, int lane, int bin, bool imaginary) {
    int internal = 32 * block + 4 * vector + lane;
    int ordered = bin < 0 ? -bin - 1 : 2 * bin + (imaginary ? 1 : 0);
    if (backward) {
      out[internal] = in[ordered];
    } else {
      out[ordered] = in[internal];
    }
  };
  auto pair = [&](int block, int vector, int lane, int bin) {
    move(block, vector, lane, bin, false);
    move(block, vector + 1, lane, bin, true);
  };
  for (int k = 0; k < n / 32; ++k) {
    for (int b = 0; b < 4; ++b) {
      int f = 4 * k + b;
      if (f == 0) {
        move(0, 0, 0, -1, false);  // Re X[0] at float 0
        move(0, 1, 0, -2, false);  // Re X[N/2] at float 1
        pair(0, 2, 0, n / 8);
        pair(0, 4, 0, n / 4);
        pair(0, 6, 0, 3 * n / 8);
        continue;
      }
      pair(k, 0, b, f);
      pair(k, 2, b, n / 4 - f);
      pair(k, 4, b, n / 4 + f);
      pair(k, 6, b, n / 2 - f);
    }
  }
}

void reorderComplex(int n, const float* in, float* out, bool backward) {
  for (int k = 0; k < n / 4; ++k) {
    int block = k / 4, q = k % 4;
    for (int b = 0; b < 4; ++b) {
      int bin = q * (n / 4) + 4 * block + b;
      int internal = 8 * k + b;
      if (backward) {
        out[internal] = in[2 * bin];
        out[internal + 4] = in[2 * bin + 1];
      } else {
        out[2 * bin] = in[internal];
        out[2 * bin + 1] = in[internal + 4];
      }
    }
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
