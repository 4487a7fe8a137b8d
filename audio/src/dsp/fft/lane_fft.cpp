#include "dsp/fft/lane_fft.h"

#include <xmmintrin.h>

#include <cmath>
#include <numbers>

namespace kyxa::fft {
namespace {

struct Cv {
  __m128 re, im;
};

inline Cv load(const float* p, std::size_t i) { return {_mm_load_ps(p + 8 * i), _mm_load_ps(p + 8 * i + 4)}; }
inline void store(float* p, std::size_t i, Cv v) {
  _mm_store_ps(p + 8 * i, v.re);
  _mm_store_ps(p + 8 * i + 4, v.im);
}
inline Cv add(Cv a, Cv b) { return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)}; }
inline Cv sub(Cv a, Cv b) { return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)}; }
inline Cv scale(Cv a, __m128 s) { return {_mm_mul_ps(a.re, s), _mm_mul_ps(a.im, s)}; }
inline Cv conj(Cv a) { return {a.re, _mm_sub_ps(_mm_setzero_ps(), a.im)}; }
// i * a, or -i * a when Negative.
template <bool Negative>
inline Cv timesI(Cv a) {
  if constexpr (Negative) return {a.im, _mm_sub_ps(_mm_setzero_ps(), a.re)};
  return {_mm_sub_ps(_mm_setzero_ps(), a.im), a.re};
}
inline Cv mulScalar(Cv a, float wr, float wi) {
  __m128 r = _mm_set1_ps(wr), i = _mm_set1_ps(wi);
  return {_mm_sub_ps(_mm_mul_ps(a.re, r), _mm_mul_ps(a.im, i)), _mm_add_ps(_mm_mul_ps(a.re, i), _mm_mul_ps(a.im, r))};
}

constexpr int kRadices[] = {4, 2, 3, 5};

}  // namespace

bool LanePlan::initialize(int complexLength) {
  release();
  if (complexLength <= 0) return false;
  int remaining = complexLength;
  std::size_t twiddleFloats = 0;
  int length = complexLength;
  for (int radix : kRadices) {
    while (remaining % radix == 0) {
      if (stageCount_ == 32) return false;
      stages_[stageCount_++] = {radix, length, twiddleFloats};
      twiddleFloats += std::size_t(2) * (radix - 1) * (length / radix);
      length /= radix;
      remaining /= radix;
    }
  }
  if (remaining != 1) {
    stageCount_ = 0;
    return false;
  }
  if (!twiddles_.resize(twiddleFloats + 1) || !split_.resize(std::size_t(2) * complexLength)) {
    release();
    return false;
  }
  for (int s = 0; s < stageCount_; ++s) {
    const Stage& stage = stages_[s];
    float* row = twiddles_.data() + stage.twiddles;
    int count = stage.length / stage.radix;
    for (int p = 0; p < count; ++p) {
      for (int j = 1; j < stage.radix; ++j) {
        double angle = -2.0 * std::numbers::pi * double(j) * p / stage.length;
        *row++ = float(std::cos(angle));
        *row++ = float(std::sin(angle));
      }
    }
  }
  for (int k = 0; k < complexLength; ++k) {
    double angle = -std::numbers::pi * k / complexLength;
    split_[2 * k] = float(std::cos(angle));
    split_[2 * k + 1] = float(std::sin(angle));
  }
  m_ = complexLength;
  return true;
}

void LanePlan::release() {
  m_ = 0;
  stageCount_ = 0;
  twiddles_.release();
  split_.release();
}

template <bool Backward>
float* LanePlan::runStages(const float* in, float* a, float* b) const {
  const float sign = Backward ? -1.0f : 1.0f;  // applied to the forward sines
  const float* src = in;
  float* dst = a;
  std::size_t stride = 1;
  for (int s = 0; s < stageCount_; ++s) {
    const Stage& stage = stages_[s];
    const int r = stage.radix;
    const std::size_t count = stage.length / r;
    const float* tw = twiddles_.data() + stage.twiddles;
    for (std::size_t p = 0; p < count; ++p) {
      const float* w = tw + 2 * (r - 1) * p;
      for (std::size_t q = 0; q < stride; ++q) {
        Cv x[5];
        for (int k = 0; k < r; ++k) x[k] = load(src, q + stride * (p + k * count));
        Cv y[5];
        switch (r) {
          case 2:
            y[0] = add(x[0], x[1]);
            y[1] = sub(x[0], x[1]);
            break;
          case 4: {
            Cv t0 = add(x[0], x[2]), t1 = sub(x[0], x[2]);
            Cv t2 = add(x[1], x[3]), t3 = timesI<!Backward>(sub(x[1], x[3]));
            y[0] = add(t0, t2);
            y[2] = sub(t0, t2);
            y[1] = add(t1, t3);
            y[3] = sub(t1, t3);
            break;
          }
          case 3: {
            const __m128 half = _mm_set1_ps(0.5f), s3 = _mm_set1_ps(0.8660254037844386f);
            Cv t = add(x[1], x[2]);
            Cv mid = sub(x[0], scale(t, half));
            Cv d = scale(timesI<!Backward>(sub(x[1], x[2])), s3);
            y[0] = add(x[0], t);
            y[1] = add(mid, d);
            y[2] = sub(mid, d);
            break;
          }
          default: {
            const __m128 c1 = _mm_set1_ps(0.30901699437494745f), c2 = _mm_set1_ps(-0.8090169943749475f);
            const __m128 s1 = _mm_set1_ps(0.9510565162951535f), s2 = _mm_set1_ps(0.5877852522924731f);
            Cv t1 = add(x[1], x[4]), t2 = add(x[2], x[3]);
            Cv d1 = sub(x[1], x[4]), d2 = sub(x[2], x[3]);
            y[0] = add(x[0], add(t1, t2));
            Cv a1 = add(x[0], add(scale(t1, c1), scale(t2, c2)));
            Cv a2 = add(x[0], add(scale(t1, c2), scale(t2, c1)));
            Cv b1 = timesI<!Backward>(add(scale(d1, s1), scale(d2, s2)));
            Cv b2 = timesI<!Backward>(sub(scale(d1, s2), scale(d2, s1)));
            y[1] = add(a1, b1);
            y[4] = sub(a1, b1);
            y[2] = add(a2, b2);
            y[3] = sub(a2, b2);
            break;
          }
        }
        store(dst, q + stride * (r * p), y[0]);
        for (int j = 1; j < r; ++j) {
          store(dst, q + stride * (r * p + j), mulScalar(y[j], w[2 * (j - 1)], sign * w[2 * (j - 1) + 1]));
        }
      }
    }
    stride *= r;
    src = dst;
    dst = dst == a ? b : a;
  }
  if (stageCount_ == 0) {
    for (int i = 0; i < m_; ++i) store(a, i, load(in, i));
    return a;
  }
  return const_cast<float*>(src);
}

float* LanePlan::complex(const float* in, float* a, float* b, bool backward) const {
  return backward ? runStages<true>(in, a, b) : runStages<false>(in, a, b);
}

float* LanePlan::realForward(const float* in, float* a, float* b) const {
  float* z = runStages<false>(in, a, b);
  const __m128 half = _mm_set1_ps(0.5f);
  Cv z0 = load(z, 0);
  store(z, 0, {_mm_add_ps(z0.re, z0.im), _mm_sub_ps(z0.re, z0.im)});
  for (int k = 1; 2 * k <= m_; ++k) {
    Cv zk = load(z, k), zm = load(z, m_ - k);
    Cv bk = conj(zm);
    Cv even = scale(add(zk, bk), half);
    Cv odd = scale(timesI<true>(sub(zk, bk)), half);
    Cv wo = mulScalar(odd, split_[2 * k], split_[2 * k + 1]);
    store(z, k, add(even, wo));
    if (k != m_ - k) store(z, m_ - k, conj(sub(even, wo)));
  }
  return z;
}

float* LanePlan::realBackward(float* spectrum, float* other) const {
  Cv y0 = load(spectrum, 0);
  store(spectrum, 0, {_mm_add_ps(y0.re, y0.im), _mm_sub_ps(y0.re, y0.im)});
  for (int k = 1; 2 * k <= m_; ++k) {
    Cv yk = load(spectrum, k), ym = conj(load(spectrum, m_ - k));
    Cv p = add(yk, ym);
    Cv q = mulScalar(sub(yk, ym), split_[2 * k], -split_[2 * k + 1]);
    Cv iq = timesI<false>(q);
    store(spectrum, k, add(p, iq));
    if (k != m_ - k) store(spectrum, m_ - k, conj(sub(p, iq)));
  }
  return runStages<true>(spectrum, other, spectrum);
}

Scratch::Scratch(std::size_t floats, float* work) {
  std::size_t needed = work ? floats : 2 * floats;
  float* own = nullptr;
  if (needed <= kLocal) {
    own = local_;
  } else if (heap_.resize(needed)) {
    own = heap_.data();
  }
  if (!own) return;
  if (work) {
    first_ = work;
    second_ = own;
  } else {
    first_ = own;
    second_ = own + floats;
  }
}

}  // namespace kyxa::fft
