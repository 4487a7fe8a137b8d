#include "dsp/fft/lane_fft.h"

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

constexpr int kRadices[] = {4, 2, 3, 5};

// A twiddle as vectors: four copies of the cosine, then four of the sine.
inline Cv twiddle(const float* w) { return {_mm_load_ps(w), _mm_load_ps(w + 4)}; }
// a * w, or a * conj(w) when Conjugate.
template <bool Conjugate>
inline Cv rotate(Cv a, Cv w) {
  if constexpr (Conjugate) {
    return {_mm_add_ps(_mm_mul_ps(a.re, w.re), _mm_mul_ps(a.im, w.im)),
            _mm_sub_ps(_mm_mul_ps(a.im, w.re), _mm_mul_ps(a.re, w.im))};
  }
  return {_mm_sub_ps(_mm_mul_ps(a.re, w.re), _mm_mul_ps(a.im, w.im)),
          _mm_add_ps(_mm_mul_ps(a.re, w.im), _mm_mul_ps(a.im, w.re))};
}

// The butterfly of one radix on x[0 .. R-1], forward (e^-i) or backward (e^+i).
template <int R, bool Backward>
inline void butterfly(const Cv* x, Cv* y) {
  if constexpr (R == 2) {
    y[0] = add(x[0], x[1]);
    y[1] = sub(x[0], x[1]);
  } else if constexpr (R == 4) {
    Cv t0 = add(x[0], x[2]), t1 = sub(x[0], x[2]);
    Cv t2 = add(x[1], x[3]), t3 = timesI<!Backward>(sub(x[1], x[3]));
    y[0] = add(t0, t2);
    y[2] = sub(t0, t2);
    y[1] = add(t1, t3);
    y[3] = sub(t1, t3);
  } else if constexpr (R == 3) {
    const __m128 half = _mm_set1_ps(0.5f), s3 = _mm_set1_ps(0.8660254037844386f);
    Cv t = add(x[1], x[2]);
    Cv mid = sub(x[0], scale(t, half));
    Cv d = scale(timesI<!Backward>(sub(x[1], x[2])), s3);
    y[0] = add(x[0], t);
    y[1] = add(mid, d);
    y[2] = sub(mid, d);
  } else {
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
  }
}

// One Stockham stage: for p < count and q < stride, the R inputs
// src[q + stride (p + k count)] give dst[q + stride (R p + j)], output j turned by
// twiddle j of p. A stage with a single p (the last) has only unit twiddles.
template <int R, bool Backward, bool Twiddled>
[[gnu::always_inline]] inline void stage(const float* src, float* dst, std::size_t count, std::size_t stride, const float* tw) {
  const std::size_t step = 8 * stride * count;  // floats between the inputs of one butterfly
  for (std::size_t p = 0; p < count; ++p) {
    Cv w[R - 1] = {};
    if constexpr (Twiddled) {
#pragma GCC unroll 4
      for (int j = 1; j < R; ++j) w[j - 1] = twiddle(tw + 8 * ((R - 1) * p + j - 1));
    }
    const float* in = src + 8 * stride * p;
    float* out = dst + 8 * stride * R * p;
    for (std::size_t q = 0; q < stride; ++q) {
      Cv x[R], y[R];
#pragma GCC unroll 5
      for (int k = 0; k < R; ++k) x[k] = load(in + k * step, q);
      butterfly<R, Backward>(x, y);
      store(out, q, y[0]);
#pragma GCC unroll 4
      for (int j = 1; j < R; ++j) store(out + 8 * stride * j, q, Twiddled ? rotate<Backward>(y[j], w[j - 1]) : y[j]);
    }
  }
}

template <int R, bool Backward>
[[gnu::always_inline]] inline void stage(const float* src, float* dst, std::size_t count, std::size_t stride,
                                         const float* tw) {
  count == 1 ? stage<R, Backward, false>(src, dst, count, stride, tw)
             : stage<R, Backward, true>(src, dst, count, stride, tw);
}

template <bool Backward>
[[gnu::always_inline]] inline void anyStage(int radix, const float* src, float* dst, std::size_t count,
                                            std::size_t stride, const float* tw) {
  switch (radix) {
    case 2: stage<2, Backward>(src, dst, count, stride, tw); break;
    case 3: stage<3, Backward>(src, dst, count, stride, tw); break;
    case 4: stage<4, Backward>(src, dst, count, stride, tw); break;
    default: stage<5, Backward>(src, dst, count, stride, tw); break;
  }
}

// The stages, built for AVX2 beside the default (the builds differ in encoding only).
KYXA_MULTIVERSION void forwardStage(int radix, const float* src, float* dst, std::size_t count,
                                                          std::size_t stride, const float* tw) {
  anyStage<false>(radix, src, dst, count, stride, tw);
}

KYXA_MULTIVERSION void backwardStage(int radix, const float* src, float* dst,
                                                           std::size_t count, std::size_t stride, const float* tw) {
  anyStage<true>(radix, src, dst, count, stride, tw);
}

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
      twiddleFloats += std::size_t(8) * (radix - 1) * (length / radix);
      length /= radix;
      remaining /= radix;
    }
  }
  if (remaining != 1) {
    stageCount_ = 0;
    return false;
  }
  if (!twiddles_.resize(twiddleFloats + 4) || !split_.resize(std::size_t(8) * complexLength)) {
    release();
    return false;
  }
  auto put = [](float* at, double angle) {
    for (int l = 0; l < 4; ++l) {
      at[l] = float(std::cos(angle));
      at[4 + l] = float(std::sin(angle));
    }
  };
  for (int s = 0; s < stageCount_; ++s) {
    const Stage& stage = stages_[s];
    float* row = twiddles_.data() + stage.twiddles;
    int count = stage.length / stage.radix;
    for (int p = 0; p < count; ++p) {
      for (int j = 1; j < stage.radix; ++j, row += 8) put(row, -2.0 * std::numbers::pi * double(j) * p / stage.length);
    }
  }
  for (int k = 0; k < complexLength; ++k) put(split_.data() + 8 * k, -std::numbers::pi * k / complexLength);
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
  const float* src = in;
  float* dst = a;
  std::size_t stride = 1;
  for (int s = 0; s < stageCount_; ++s) {
    const Stage& st = stages_[s];
    const std::size_t count = std::size_t(st.length / st.radix);
    (Backward ? backwardStage : forwardStage)(st.radix, src, dst, count, stride, twiddles_.data() + st.twiddles);
    stride *= st.radix;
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

KYXA_MULTIVERSION float* LanePlan::realForward(const float* in, float* a, float* b) const {
  float* z = runStages<false>(in, a, b);
  const __m128 half = _mm_set1_ps(0.5f);
  Cv z0 = load(z, 0);
  store(z, 0, {_mm_add_ps(z0.re, z0.im), _mm_sub_ps(z0.re, z0.im)});
  for (int k = 1; 2 * k <= m_; ++k) {
    Cv zk = load(z, k), zm = load(z, m_ - k);
    Cv bk = conj(zm);
    Cv even = scale(add(zk, bk), half);
    Cv odd = scale(timesI<true>(sub(zk, bk)), half);
    Cv wo = rotate<false>(odd, twiddle(split_.data() + 8 * k));
    store(z, k, add(even, wo));
    if (k != m_ - k) store(z, m_ - k, conj(sub(even, wo)));
  }
  return z;
}

KYXA_MULTIVERSION void LanePlan::realBackward(float* spectrum, float* other, float* out) const {
  Cv y0 = load(spectrum, 0);
  store(spectrum, 0, {_mm_add_ps(y0.re, y0.im), _mm_sub_ps(y0.re, y0.im)});
  for (int k = 1; 2 * k <= m_; ++k) {
    Cv yk = load(spectrum, k), ym = conj(load(spectrum, m_ - k));
    Cv p = add(yk, ym);
    Cv q = rotate<true>(sub(yk, ym), twiddle(split_.data() + 8 * k));
    Cv iq = timesI<false>(q);
    store(spectrum, k, add(p, iq));
    if (k != m_ - k) store(spectrum, m_ - k, conj(sub(p, iq)));
  }
  if (stageCount_ == 0) {
    std::memcpy(out, spectrum, sizeof(float) * 8 * m_);
    return;
  }
  // Ping-pong so that the last stage writes `out`.
  if (stageCount_ % 2 == 1) {
    runStages<true>(spectrum, out, spectrum);
  } else {
    runStages<true>(spectrum, other, out);
  }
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
