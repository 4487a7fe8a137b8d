#include "dsp/fft/lane_fft.h"

#include <xmmintrin.h>

#include <cmath>
#include <numbers>

#include "dsp/fft/multiversion.h"

namespace kyxa::fft {
namespace {

struct Cv {
  __m128 re, im;
};

[[gnu::always_inline]] inline Cv load(const float* p, std::size_t i) {
  return {_mm_load_ps(p + 8 * i), _mm_load_ps(p + 8 * i + 4)};
}
[[gnu::always_inline]] inline void store(float* p, std::size_t i, Cv v) {
  _mm_store_ps(p + 8 * i, v.re);
  _mm_store_ps(p + 8 * i + 4, v.im);
}
// Four complex points as interleaved (re, im) pairs, as a complex vector and back.
[[gnu::always_inline]] inline Cv loadInterleaved(const float* p, std::size_t i) {
  const __m128 a = _mm_load_ps(p + 8 * i), b = _mm_load_ps(p + 8 * i + 4);
  return {_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
}
[[gnu::always_inline]] inline void storeInterleaved(float* p, std::size_t i, Cv v) {
  _mm_store_ps(p + 8 * i, _mm_unpacklo_ps(v.re, v.im));
  _mm_store_ps(p + 8 * i + 4, _mm_unpackhi_ps(v.re, v.im));
}
[[gnu::always_inline]] inline Cv add(Cv a, Cv b) { return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)}; }
[[gnu::always_inline]] inline Cv sub(Cv a, Cv b) { return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)}; }
[[gnu::always_inline]] inline Cv scale(Cv a, __m128 s) { return {_mm_mul_ps(a.re, s), _mm_mul_ps(a.im, s)}; }
[[gnu::always_inline]] inline Cv conj(Cv a) { return {a.re, _mm_sub_ps(_mm_setzero_ps(), a.im)}; }
// i * a, or -i * a when Negative.
template <bool Negative>
[[gnu::always_inline]] inline Cv timesI(Cv a) {
  if constexpr (Negative) return {a.im, _mm_sub_ps(_mm_setzero_ps(), a.re)};
  return {_mm_sub_ps(_mm_setzero_ps(), a.im), a.re};
}

constexpr int kRadices[] = {4, 2, 3, 5};

// A twiddle (cosine, sine) spread over the four lanes.
[[gnu::always_inline]] inline Cv twiddle(const float* w) { return {_mm_set1_ps(w[0]), _mm_set1_ps(w[1])}; }
// a * w, or a * conj(w) when Conjugate.
template <bool Conjugate>
[[gnu::always_inline]] inline Cv rotate(Cv a, Cv w) {
  if constexpr (Conjugate) {
    return {_mm_add_ps(_mm_mul_ps(a.re, w.re), _mm_mul_ps(a.im, w.im)),
            _mm_sub_ps(_mm_mul_ps(a.im, w.re), _mm_mul_ps(a.re, w.im))};
  }
  return {_mm_sub_ps(_mm_mul_ps(a.re, w.re), _mm_mul_ps(a.im, w.im)),
          _mm_add_ps(_mm_mul_ps(a.re, w.im), _mm_mul_ps(a.im, w.re))};
}

// The butterfly of one radix on x[0 .. R-1], forward (e^-i) or backward (e^+i).
template <int R, bool Backward>
[[gnu::always_inline]] inline void butterfly(const Cv* x, Cv* y) {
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
// Interleaved: a forward stage reads, a backward one writes, interleaved points.
template <int R, bool Backward, bool Twiddled, bool Interleaved>
[[gnu::always_inline]] inline void stage(const float* src, float* dst, std::size_t count, std::size_t stride,
                                         const float* tw) {
  const std::size_t step = 8 * stride * count;  // floats between the inputs of one butterfly
  for (std::size_t p = 0; p < count; ++p) {
    Cv w[R - 1] = {};
    if constexpr (Twiddled) {
#pragma GCC unroll 4
      for (int j = 1; j < R; ++j) w[j - 1] = twiddle(tw + 2 * ((R - 1) * p + j - 1));
    }
    const float* in = src + 8 * stride * p;
    float* out = dst + 8 * stride * R * p;
    for (std::size_t q = 0; q < stride; ++q) {
      Cv x[R], y[R];
#pragma GCC unroll 5
      for (int k = 0; k < R; ++k) {
        x[k] = Interleaved && !Backward ? loadInterleaved(in + k * step, q) : load(in + k * step, q);
      }
      butterfly<R, Backward>(x, y);
#pragma GCC unroll 5
      for (int j = 0; j < R; ++j) {
        const Cv v = Twiddled && j > 0 ? rotate<Backward>(y[j], w[j - 1]) : y[j];
        Interleaved && Backward ? storeInterleaved(out + 8 * stride * j, q, v) : store(out + 8 * stride * j, q, v);
      }
    }
  }
}

template <int R, bool Backward>
[[gnu::always_inline]] inline void stage(const float* src, float* dst, std::size_t count, std::size_t stride,
                                         const float* tw, bool interleaved) {
  if (interleaved) {
    count == 1 ? stage<R, Backward, false, true>(src, dst, count, stride, tw)
               : stage<R, Backward, true, true>(src, dst, count, stride, tw);
  } else {
    count == 1 ? stage<R, Backward, false, false>(src, dst, count, stride, tw)
               : stage<R, Backward, true, false>(src, dst, count, stride, tw);
  }
}

// A real transform of 2m samples per lane runs as the complex transform Z of m
// points (even samples as real parts, odd ones as imaginary parts); its spectrum Y
// comes from the pairs Z[k], Z[m - k] and back. Bin 0 packs (DC, Nyquist).
inline Cv packEnds(Cv z0) { return {_mm_add_ps(z0.re, z0.im), _mm_sub_ps(z0.re, z0.im)}; }

// Y[k] and Y[m - k] from Z[k] and Z[m - k]; w is e^(-i pi k / m).
[[gnu::always_inline]] inline void splitPair(Cv zk, Cv zm, Cv w, Cv& yk, Cv& ym) {
  const __m128 half = _mm_set1_ps(0.5f);
  Cv bk = conj(zm);
  Cv even = scale(add(zk, bk), half);
  Cv odd = scale(timesI<true>(sub(zk, bk)), half);
  Cv wo = rotate<false>(odd, w);
  yk = add(even, wo);
  ym = conj(sub(even, wo));
}

// Z[k] and Z[m - k] (times 2) from Y[k] and Y[m - k]; for k = m / 2 (zk and zm the
// same place) the place gets Z[k].
[[gnu::always_inline]] inline void joinPair(Cv yk, Cv ym, Cv w, Cv& zk, Cv& zm) {
  Cv bm = conj(ym);
  Cv p = add(yk, bm);
  Cv iq = timesI<false>(rotate<true>(sub(yk, bm), w));
  Cv low = add(p, iq);
  zm = conj(sub(p, iq));
  zk = low;
}

// The pairs of bins k, m - k between butterflies q and s - q (0 < q < s - q) of a
// stage with s butterflies: place j of q (bin q + j s) and place R - 1 - j of s - q.
// Each pair is handed over from its lower bin.
template <int R, class Pair>
[[gnu::always_inline]] inline void mirroredPairs(std::size_t s, std::size_t q, Cv a[R], Cv b[R], Pair&& pair) {
#pragma GCC unroll 5
  for (int j = 0; j < R; ++j) {
    if (2 * j < R) {
      pair(q + j * s, a[j], b[R - 1 - j]);
    } else {
      pair(s - q + (R - 1 - j) * s, b[R - 1 - j], a[j]);
    }
  }
}

// Butterfly q of the last forward stage (stride s): y[j] = Z[q + j s].
template <int R>
[[gnu::always_inline]] inline void lastButterfly(const float* src, std::size_t s, std::size_t q, Cv y[R]) {
  Cv x[R];
#pragma GCC unroll 5
  for (int k = 0; k < R; ++k) x[k] = load(src, q + k * s);
  butterfly<R, false>(x, y);
}

// Y[k] and Y[m - k] into dst from Z[k] and Z[m - k], k <= m / 2.
[[gnu::always_inline]] inline void putSplit(float* dst, std::size_t m, const float* split, std::size_t k, Cv zk,
                                            Cv zm) {
  Cv yk, ym;
  splitPair(zk, zm, twiddle(split + 2 * k), yk, ym);
  store(dst, k, yk);
  if (2 * k != m) store(dst, m - k, ym);
}

// The last forward stage (one butterfly group, stride s = m / R) with the real split
// on its outputs: butterfly q gives Z[q + j s], whose partners Z[m - q - j s] come
// from butterfly s - q (output R - 1 - j), or from butterfly 0 itself (output R - j).
template <int R>
[[gnu::always_inline]] inline void splitStage(const float* src, float* dst, std::size_t s, const float* split) {
  const std::size_t m = R * s;
  {
    Cv y[R];
    lastButterfly<R>(src, s, 0, y);
    store(dst, 0, packEnds(y[0]));
#pragma GCC unroll 4
    for (int j = 1; 2 * j <= R; ++j) putSplit(dst, m, split, j * s, y[j], y[R - j]);
  }
  for (std::size_t q = 1; 2 * q <= s; ++q) {
    Cv a[R], b[R];
    lastButterfly<R>(src, s, q, a);
    if (2 * q == s) {
#pragma GCC unroll 5
      for (int j = 0; 2 * j < R; ++j) putSplit(dst, m, split, q + j * s, a[j], a[R - 1 - j]);
      continue;
    }
    lastButterfly<R>(src, s, s - q, b);
    mirroredPairs<R>(s, q, a, b, [&](std::size_t k, Cv& zk, Cv& zm) __attribute__((always_inline)) {
      putSplit(dst, m, split, k, zk, zm);
    });
  }
}

// Z[k] and Z[m - k] from the real spectrum in src, k <= m / 2.
[[gnu::always_inline]] inline void takeJoined(const float* src, std::size_t m, const float* split, std::size_t k,
                                              Cv& zk, Cv& zm) {
  joinPair(load(src, k), load(src, m - k), twiddle(split + 2 * k), zk, zm);
}

// Butterfly p of the first backward stage (count c, stride 1) on x, into dst.
template <int R, bool Twiddled>
[[gnu::always_inline]] inline void firstButterfly(Cv x[R], float* dst, std::size_t p, const float* tw) {
  Cv y[R];
  butterfly<R, true>(x, y);
  store(dst, R * p, y[0]);
#pragma GCC unroll 4
  for (int j = 1; j < R; ++j) {
    store(dst, R * p + j, Twiddled ? rotate<true>(y[j], twiddle(tw + 2 * ((R - 1) * p + j - 1))) : y[j]);
  }
}

// The first backward stage (count c = m / R, stride 1) reading the joined Z of the
// real spectrum Y: butterfly p takes Z[p + k c], whose partners Z[m - p - k c] belong
// to butterfly c - p (input R - 1 - k), or to butterfly 0 itself (input R - k).
template <int R, bool Twiddled>
[[gnu::always_inline]] inline void joinStage(const float* src, float* dst, std::size_t c, const float* tw,
                                             const float* split) {
  const std::size_t m = R * c;
  {
    Cv x[R];
    x[0] = packEnds(load(src, 0));
#pragma GCC unroll 4
    for (int k = 1; 2 * k <= R; ++k) takeJoined(src, m, split, k * c, x[k], x[R - k]);
    firstButterfly<R, Twiddled>(x, dst, 0, tw);
  }
  for (std::size_t p = 1; 2 * p <= c; ++p) {
    Cv a[R], b[R];
    if (2 * p == c) {
#pragma GCC unroll 5
      for (int k = 0; 2 * k < R; ++k) takeJoined(src, m, split, p + k * c, a[k], a[R - 1 - k]);
      firstButterfly<R, Twiddled>(a, dst, p, tw);
      continue;
    }
    mirroredPairs<R>(c, p, a, b, [&](std::size_t k, Cv& zk, Cv& zm) __attribute__((always_inline)) {
      takeJoined(src, m, split, k, zk, zm);
    });
    firstButterfly<R, Twiddled>(a, dst, p, tw);
    firstButterfly<R, Twiddled>(b, dst, c - p, tw);
  }
}

template <bool Backward>
[[gnu::always_inline]] inline void anyStage(int radix, const float* src, float* dst, std::size_t count,
                                            std::size_t stride, const float* tw, bool interleaved) {
  switch (radix) {
    case 2: stage<2, Backward>(src, dst, count, stride, tw, interleaved); break;
    case 3: stage<3, Backward>(src, dst, count, stride, tw, interleaved); break;
    case 4: stage<4, Backward>(src, dst, count, stride, tw, interleaved); break;
    default: stage<5, Backward>(src, dst, count, stride, tw, interleaved); break;
  }
}

template <int R>
[[gnu::always_inline]] inline void joinStage(const float* src, float* dst, std::size_t c, const float* tw,
                                             const float* split) {
  c == 1 ? joinStage<R, false>(src, dst, c, tw, split) : joinStage<R, true>(src, dst, c, tw, split);
}

// The stages, built for AVX2 with fused multiply-add beside the default.
KYXA_MULTIVERSION void forwardStage(int radix, const float* src, float* dst, std::size_t count,
                                    std::size_t stride, const float* tw, bool interleaved) {
  anyStage<false>(radix, src, dst, count, stride, tw, interleaved);
}

KYXA_MULTIVERSION void backwardStage(int radix, const float* src, float* dst, std::size_t count,
                                     std::size_t stride, const float* tw, bool interleaved) {
  anyStage<true>(radix, src, dst, count, stride, tw, interleaved);
}

KYXA_MULTIVERSION void forwardSplitStage(int radix, const float* src, float* dst, std::size_t stride,
                                         const float* split) {
  switch (radix) {
    case 2: splitStage<2>(src, dst, stride, split); break;
    case 3: splitStage<3>(src, dst, stride, split); break;
    case 4: splitStage<4>(src, dst, stride, split); break;
    default: splitStage<5>(src, dst, stride, split); break;
  }
}

KYXA_MULTIVERSION void backwardJoinStage(int radix, const float* src, float* dst, std::size_t count,
                                         const float* tw, const float* split) {
  switch (radix) {
    case 2: joinStage<2>(src, dst, count, tw, split); break;
    case 3: joinStage<3>(src, dst, count, tw, split); break;
    case 4: joinStage<4>(src, dst, count, tw, split); break;
    default: joinStage<5>(src, dst, count, tw, split); break;
  }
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
      twiddleFloats += std::size_t(2) * (radix - 1) * (length / radix);
      length /= radix;
      remaining /= radix;
    }
  }
  if (remaining != 1) {
    stageCount_ = 0;
    return false;
  }
  if (!twiddles_.resize(twiddleFloats + 4) || !split_.resize(std::size_t(2) * complexLength)) {
    release();
    return false;
  }
  auto put = [](float* at, double angle) {
    at[0] = float(std::cos(angle));
    at[1] = float(std::sin(angle));
  };
  for (int s = 0; s < stageCount_; ++s) {
    const Stage& stage = stages_[s];
    float* row = twiddles_.data() + stage.twiddles;
    int count = stage.length / stage.radix;
    for (int p = 0; p < count; ++p) {
      for (int j = 1; j < stage.radix; ++j, row += 2) put(row, -2.0 * std::numbers::pi * double(j) * p / stage.length);
    }
  }
  for (int k = 0; k < complexLength; ++k) put(split_.data() + 2 * k, -std::numbers::pi * k / complexLength);
  m_ = complexLength;
  return true;
}

void LanePlan::release() {
  m_ = 0;
  stageCount_ = 0;
  twiddles_.release();
  split_.release();
}

template <bool Backward, LanePlan::Ends E>
float* LanePlan::runStages(const float* in, float* a, float* b) const {
  constexpr bool real = E == Ends::Real, interleaved = E == Ends::Interleaved;
  const float* src = in;
  float* dst = a;
  std::size_t stride = 1;
  for (int s = 0; s < stageCount_; ++s) {
    const Stage& st = stages_[s];
    const std::size_t count = std::size_t(st.length / st.radix);
    const float* tw = twiddles_.data() + st.twiddles;
    const bool first = s == 0, last = s == stageCount_ - 1;
    if (real && Backward && first) {
      backwardJoinStage(st.radix, src, dst, count, tw, split_.data());
    } else if (real && !Backward && last) {
      forwardSplitStage(st.radix, src, dst, stride, split_.data());
    } else if (Backward) {
      backwardStage(st.radix, src, dst, count, stride, tw, interleaved && last);
    } else {
      forwardStage(st.radix, src, dst, count, stride, tw, interleaved && first);
    }
    stride *= st.radix;
    src = dst;
    dst = dst == a ? b : a;
  }
  if (stageCount_ == 0) {
    // One point per lane: nothing to transform, and a real spectrum only packs its ends.
    for (int i = 0; i < m_; ++i) {
      if constexpr (real) {
        store(a, i, packEnds(load(in, i)));
      } else if constexpr (interleaved && Backward) {
        storeInterleaved(a, i, load(in, i));
      } else {
        store(a, i, interleaved ? loadInterleaved(in, i) : load(in, i));
      }
    }
    return a;
  }
  return const_cast<float*>(src);
}

template <LanePlan::Ends E>
void LanePlan::backwardInto(float* spectrum, float* other, float* out) const {
  // Ping-pong so that the last stage writes `out`.
  if (stageCount_ % 2 == 1 || stageCount_ == 0) {
    runStages<true, E>(spectrum, out, spectrum);
  } else {
    runStages<true, E>(spectrum, other, out);
  }
}

float* LanePlan::complexForward(const float* in, float* a, float* b) const {
  return runStages<false, Ends::Interleaved>(in, a, b);
}

void LanePlan::complexBackward(float* spectrum, float* other, float* out) const {
  backwardInto<Ends::Interleaved>(spectrum, other, out);
}

float* LanePlan::realForward(const float* in, float* a, float* b) const {
  return runStages<false, Ends::Real>(in, a, b);
}

void LanePlan::realBackward(float* spectrum, float* other, float* out) const {
  backwardInto<Ends::Real>(spectrum, other, out);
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
