#include "animation/exact_slerp.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "animation/transform_kernels.h"
#include "platform/cpu_features.h"

namespace animation::kernels {
namespace {
namespace exact {

glm::quat normalizedSlerp(const glm::quat& from, const glm::quat& to, float weight) {
  const glm::quat blended = glm::slerp(from, to, weight);
  glm::quat out;
  _mm_storeu_ps(&out.x, normalizedOrIdentity(_mm_loadu_ps(&blended.x)));
  return out;
}

template <bool Normalized>
glm::quat scalarSlerp(const glm::quat& from, const glm::quat& to, float weight) {
  if constexpr (Normalized) return normalizedSlerp(from, to, weight);
  return glm::slerp(from, to, weight);
}

// The lanes' code for AVX2 with fused multiply-add, where the library's float sine fuses
// them; elsewhere every product and sum rounds on its own, as in the library's arc cosine
// and in glm: no contraction.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#pragma clang fp contract(off)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#pragma GCC optimize("fp-contract=off")
#endif

// The float sine's arithmetic, four lanes in double precision: the argument reduced by
// the nearest multiple of pi/2 below 120 (one fused multiply-subtract), then the sine or
// the cosine polynomial of the quadrant, fused where the library fuses, negated in the
// quadrants below zero (the library's negated coefficients give the negated result, bit
// for bit). Arguments below 2^-12 are their own sine.
inline __m128 sineFour(__m128 y) {
  const __m256d x = _mm256_cvtps_pd(y);
  const __m256d scaled = _mm256_mul_pd(x, _mm256_set1_pd(0x1.45f306dc9c883p+23));  // 2^24 * 2 / pi
  const __m128i quadrant =
      _mm_srai_epi32(_mm_add_epi32(_mm256_cvttpd_epi32(scaled), _mm_set1_epi32(0x800000)), 24);
  const __m256d r = _mm256_fnmadd_pd(_mm256_cvtepi32_pd(quadrant), _mm256_set1_pd(0x1.921fb54442d18p+0), x);
  const __m256d r2 = _mm256_mul_pd(r, r);
  const __m256d r3 = _mm256_mul_pd(r2, r);
  const __m256d r7 = _mm256_mul_pd(r2, r3);
  const __m256d sineTail =
      _mm256_fmadd_pd(r2, _mm256_set1_pd(-0x1.994eb3774cf24p-13), _mm256_set1_pd(0x1.1107605230bc4p-7));
  const __m256d sine =
      _mm256_fmadd_pd(sineTail, r7, _mm256_fmadd_pd(r3, _mm256_set1_pd(-0x1.555545995a603p-3), r));
  const __m256d r4 = _mm256_mul_pd(r2, r2);
  const __m256d r6 = _mm256_mul_pd(r2, r4);
  const __m256d cosineHead = _mm256_fmadd_pd(r2, _mm256_set1_pd(-0x1.ffffffd0c621cp-2), _mm256_set1_pd(1.0));
  const __m256d cosineTail =
      _mm256_fmadd_pd(r2, _mm256_set1_pd(0x1.99343027bf8c3p-16), _mm256_set1_pd(-0x1.6c087e89a359dp-10));
  const __m256d cosine =
      _mm256_fmadd_pd(cosineTail, r6, _mm256_fmadd_pd(r4, _mm256_set1_pd(0x1.55553e1068f19p-5), cosineHead));
  const __m256i n = _mm256_cvtepi32_epi64(quadrant);
  const __m256i odd = _mm256_cmpeq_epi64(_mm256_and_si256(n, _mm256_set1_epi64x(1)), _mm256_set1_epi64x(1));
  const __m256i negative = _mm256_slli_epi64(_mm256_and_si256(n, _mm256_set1_epi64x(2)), 62);
  const __m256d value =
      _mm256_xor_pd(_mm256_blendv_pd(sine, cosine, _mm256_castsi256_pd(odd)), _mm256_castsi256_pd(negative));
  const __m128 tiny = _mm_castsi128_ps(
      _mm_cmplt_epi32(_mm_and_si128(_mm_castps_si128(y), _mm_set1_epi32(0x7fffffff)), _mm_set1_epi32(0x39800000)));
  return _mm_blendv_ps(_mm256_cvtpd_ps(value), y, tiny);
}

// The sines of eight lanes, or of the low four only (the high four then repeat them).
template <bool LowHalf>
inline __m256 sineLanes(__m256 x) {
  const __m128 low = sineFour(_mm256_castps256_ps128(x));
  const __m128 high = LowHalf ? low : sineFour(_mm256_extractf128_ps(x, 1));
  return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

inline __m256 splat(float value) { return _mm256_set1_ps(value); }
inline __m256 bitsOf(std::int32_t value) { return _mm256_castsi256_ps(_mm256_set1_epi32(value)); }
inline __m256i absoluteBits(__m256 x) { return _mm256_castps_si256(_mm256_and_ps(x, bitsOf(0x7fffffff))); }

// Lanes whose sine the four-lane form gives: |x| below 120, not NaN.
inline __m256 sineRange(__m256 x) {
  return _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x42f00000), absoluteBits(x)));
}

// The float arc cosine's arithmetic for c in [0, 1): below 2^-26 pi/2; below one half
// pi/2 - (c - (pio2_lo - c r(c^2))); above 2 (df + (r(z) s + (z - df^2) / (s + df))) with
// z = (1 - c) / 2, s its square root and df s with its low 12 bits cleared; r = p / q, the
// two polynomials evaluated by Horner's scheme, every step rounded.
inline __m256 arcCosineLanes(__m256 c) {
  const __m256 pio2Hi = bitsOf(0x3fc90fda);
  const __m256 pio2Lo = bitsOf(0x33a22168);
  const __m256i bits = absoluteBits(c);
  const __m256 low = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x3f000000), bits));
  const __m256 tiny = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x32800001), bits));
  const __m256 z = _mm256_blendv_ps(_mm256_mul_ps(_mm256_sub_ps(splat(1.0f), c), splat(0.5f)), _mm256_mul_ps(c, c), low);
  __m256 p = _mm256_mul_ps(bitsOf(0x3811ef08), z);
  p = _mm256_mul_ps(_mm256_add_ps(p, bitsOf(0x3a4f7f04)), z);
  p = _mm256_mul_ps(_mm256_add_ps(p, bitsOf(0xbd241146)), z);
  p = _mm256_mul_ps(_mm256_add_ps(p, bitsOf(0x3e4e0aa8)), z);
  p = _mm256_mul_ps(_mm256_add_ps(p, bitsOf(0xbea6b090)), z);
  p = _mm256_mul_ps(_mm256_add_ps(p, bitsOf(0x3e2aaaab)), z);
  __m256 q = _mm256_mul_ps(bitsOf(0x3d9dc62e), z);
  q = _mm256_mul_ps(_mm256_add_ps(q, bitsOf(0xbf303361)), z);
  q = _mm256_mul_ps(_mm256_add_ps(q, bitsOf(0x4001572d)), z);
  q = _mm256_mul_ps(_mm256_add_ps(q, bitsOf(0xc019d139)), z);
  q = _mm256_add_ps(q, splat(1.0f));
  const __m256 r = _mm256_div_ps(p, q);
  const __m256 below = _mm256_sub_ps(pio2Hi, _mm256_sub_ps(c, _mm256_sub_ps(pio2Lo, _mm256_mul_ps(c, r))));
  const __m256 s = _mm256_sqrt_ps(z);
  const __m256 df = _mm256_and_ps(s, bitsOf(static_cast<std::int32_t>(0xfffff000u)));
  const __m256 correction = _mm256_div_ps(_mm256_sub_ps(z, _mm256_mul_ps(df, df)), _mm256_add_ps(s, df));
  const __m256 half = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(r, s), correction), df);
  const __m256 above = _mm256_add_ps(half, half);
  return _mm256_blendv_ps(_mm256_blendv_ps(above, below, low), _mm256_add_ps(pio2Lo, pio2Hi), tiny);
}

// Lanes whose arc cosine arcCosineLanes gives: [0, 1 - epsilon], -0 included.
inline __m256 arcCosineRange(__m256 c) {
  return _mm256_and_ps(_mm256_cmp_ps(c, splat(0.0f), _CMP_GE_OQ),
                       _mm256_cmp_ps(c, splat(1.0f - std::numeric_limits<float>::epsilon()), _CMP_LE_OQ));
}

// Rows 0..3 of eight quaternions (row k: quaternion k low, k + 4 high) to lanes x, y, z, w
// and back.
inline void transposeHalves(__m256* rows) {
  const __m256 t0 = _mm256_unpacklo_ps(rows[0], rows[1]);
  const __m256 t1 = _mm256_unpacklo_ps(rows[2], rows[3]);
  const __m256 t2 = _mm256_unpackhi_ps(rows[0], rows[1]);
  const __m256 t3 = _mm256_unpackhi_ps(rows[2], rows[3]);
  rows[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
  rows[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
  rows[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
  rows[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

inline void loadLanes(const glm::quat* q, __m256* lanes) {
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k)
    lanes[k] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(&q[k].x)), _mm_loadu_ps(&q[k + 4].x), 1);
  transposeHalves(lanes);
}

// glm::slerp on eight lanes, normalised when asked; the mask of the lanes it gives (the
// others leave the lanes' range: the sine branch's, or a NaN weight in the linear branch).
// With LowHalf only the low four lanes' results count: the high four's sines are not taken.
template <bool Normalized, bool LowHalf = false>
inline int slerpEight(const glm::quat* from, const glm::quat* to, const float* weights, glm::quat* out) {
  __m256 a[4], b[4];
  loadLanes(from, a);
  loadLanes(to, b);
  const __m256 t = _mm256_loadu_ps(weights);
  // x, y, z, w in lanes 0..3; glm sums the dot as (w w + x x) + (y y + z z).
  const __m256 dot = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a[3], b[3]), _mm256_mul_ps(a[0], b[0])),
                                   _mm256_add_ps(_mm256_mul_ps(a[1], b[1]), _mm256_mul_ps(a[2], b[2])));
  const __m256 flip = _mm256_and_ps(_mm256_cmp_ps(dot, splat(0.0f), _CMP_LT_OQ), splat(-0.0f));
#pragma GCC unroll 4
  for (int c = 0; c < 4; ++c) b[c] = _mm256_xor_ps(b[c], flip);
  const __m256 cosine = _mm256_xor_ps(dot, flip);
  // glm's linear branch, cosines above 1 - epsilon: glm::mix per component, a (1 - t) + b t;
  // the sine branch only where some lane needs it.
  const __m256 linear = _mm256_and_ps(
      _mm256_cmp_ps(cosine, splat(1.0f - std::numeric_limits<float>::epsilon()), _CMP_GT_OQ),
      _mm256_cmp_ps(t, t, _CMP_ORD_Q));
  const __m256 rest = _mm256_sub_ps(splat(1.0f), t);
  __m256 r[4];
#pragma GCC unroll 4
  for (int c = 0; c < 4; ++c) r[c] = _mm256_add_ps(_mm256_mul_ps(a[c], rest), _mm256_mul_ps(b[c], t));
  __m256 given = linear;
  if (_mm256_movemask_ps(linear) != 0xff) {
    const __m256 angle = arcCosineLanes(cosine);
    const __m256 arguments[3] = {_mm256_mul_ps(rest, angle), _mm256_mul_ps(t, angle), angle};
    const __m256 inRange = _mm256_and_ps(_mm256_and_ps(arcCosineRange(cosine), sineRange(arguments[0])),
                                         _mm256_and_ps(sineRange(arguments[1]), sineRange(arguments[2])));
    const __m256 sines[3] = {sineLanes<LowHalf>(arguments[0]), sineLanes<LowHalf>(arguments[1]),
                             sineLanes<LowHalf>(arguments[2])};
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) {
      const __m256 sine =
          _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(a[c], sines[0]), _mm256_mul_ps(b[c], sines[1])), sines[2]);
      r[c] = _mm256_blendv_ps(sine, r[c], linear);
    }
    given = _mm256_or_ps(given, inRange);
  }
  // The length as glm sums it; the identity where it is not above 0.
  if constexpr (Normalized) {
    const __m256 length =
        _mm256_sqrt_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(r[3], r[3]), _mm256_mul_ps(r[0], r[0])),
                                     _mm256_add_ps(_mm256_mul_ps(r[1], r[1]), _mm256_mul_ps(r[2], r[2]))));
    const __m256 positive = _mm256_cmp_ps(length, splat(0.0f), _CMP_GT_OQ);
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c)
      r[c] = _mm256_blendv_ps(splat(c == 3 ? 1.0f : 0.0f), _mm256_div_ps(r[c], length), positive);
  }
  transposeHalves(r);
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    _mm_storeu_ps(&out[k].x, _mm256_castps256_ps128(r[k]));
    _mm_storeu_ps(&out[k + 4].x, _mm256_extractf128_ps(r[k], 1));
  }
  return _mm256_movemask_ps(given);
}

// slerpEight over whole groups of eight, one after the other (a group's long chains of
// dependent steps run beside the next one's), the lanes it does not give from glm.
template <bool Normalized>
void slerpGroups(const glm::quat* from, const glm::quat* to, const float* weights, glm::quat* out,
                 std::size_t groups) {
  for (std::size_t g = 0; g < 8 * groups; g += 8) {
    const int inLanes = slerpEight<Normalized>(from + g, to + g, weights + g, out + g);
    if (inLanes == 0xff) continue;
    for (std::size_t k = g; k < g + 8; ++k)
      if ((inLanes & (1 << (k - g))) == 0) out[k] = scalarSlerp<Normalized>(from[k], to[k], weights[k]);
  }
}

// The last lanes of a call, fewer than eight and at least two, padded with the first of
// them; on the low half alone when they fit in it.
template <bool Normalized>
void slerpLast(const glm::quat* from, const glm::quat* to, const float* weights, glm::quat* out, std::size_t rest) {
  glm::quat a[8], b[8], r[8];
  float t[8];
  for (std::size_t k = 0; k < 8; ++k) {
    const std::size_t source = k < rest ? k : 0;
    a[k] = from[source];
    b[k] = to[source];
    t[k] = weights[source];
  }
  const int inLanes = rest <= 4 ? slerpEight<Normalized, true>(a, b, t, r) : slerpEight<Normalized>(a, b, t, r);
  for (std::size_t k = 0; k < rest; ++k)
    out[k] = (inLanes & (1 << k)) != 0 ? r[k] : scalarSlerp<Normalized>(from[k], to[k], weights[k]);
}

void sineEightWide(const float* x, float* out) {
  const __m256 in = _mm256_loadu_ps(x);
  _mm256_storeu_ps(out, sineLanes<false>(in));
  const int inRange = _mm256_movemask_ps(sineRange(in));
  for (int k = 0; k < 8; ++k)
    if ((inRange & (1 << k)) == 0) out[k] = std::sin(x[k]);
}

void arcCosineEightWide(const float* x, float* out) {
  const __m256 c = _mm256_loadu_ps(x);
  _mm256_storeu_ps(out, arcCosineLanes(c));
  const int inRange = _mm256_movemask_ps(arcCosineRange(c));
  for (int k = 0; k < 8; ++k)
    if ((inRange & (1 << k)) == 0) out[k] = std::acos(x[k]);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// The lanes give the library's results on a spread of arguments: sines over [-8, 8] and
// arc cosines over [0, 1), 4096 of each, every eighth nudged by one unit in the last place.
bool lanesMatchLibrary() {
  constexpr int kProbes = 4096;
  float in[8], out[8];
  for (int first = 0; first < kProbes; first += 8) {
    for (int function = 0; function < 2; ++function) {
      for (int k = 0; k < 8; ++k) {
        const float position = static_cast<float>(first + k) / kProbes;
        in[k] = function == 0 ? 16.0f * position - 8.0f : position;
        if (k == 7) in[k] = std::nextafter(in[k], 2.0f);
      }
      if (function == 0)
        sineEightWide(in, out);
      else
        arcCosineEightWide(in, out);
      for (int k = 0; k < 8; ++k) {
        const float expected = function == 0 ? std::sin(in[k]) : std::acos(in[k]);
        if (std::memcmp(&expected, &out[k], sizeof(float)) != 0) return false;
      }
    }
  }
  return true;
}

}  // namespace exact
}  // namespace

bool exactSlerpLanesUsable() {
  static const bool usable = [] {
    const platform::CpuFeatures& cpu = platform::cpuFeatures();
    return cpu.avx2 && cpu.fma && exact::lanesMatchLibrary();
  }();
  return usable;
}

void sineEight(const float* x, float* out) { exact::sineEightWide(x, out); }
void arcCosineEight(const float* x, float* out) { exact::arcCosineEightWide(x, out); }

namespace {

// Whole groups of eight on the lanes, then the last lanes (fewer than eight, at least
// two); a single last one, or everything without the lanes, on the scalar call. Code built
// for the lanes runs only where they are usable, even for no group: its prologue may hold
// instructions the processor lacks.
template <bool Normalized>
void slerpsOf(const glm::quat* from, const glm::quat* to, const float* weights, glm::quat* out, std::size_t count) {
  std::size_t first = 0;
  if (exactSlerpLanesUsable()) {
    const std::size_t whole = count / 8;
    exact::slerpGroups<Normalized>(from, to, weights, out, whole);
    first = 8 * whole;
    if (count - first >= 2) {
      exact::slerpLast<Normalized>(from + first, to + first, weights + first, out + first, count - first);
      return;
    }
  }
  for (std::size_t k = first; k < count; ++k) out[k] = exact::scalarSlerp<Normalized>(from[k], to[k], weights[k]);
}

}  // namespace

void normalizedSlerps(const glm::quat* from, const glm::quat* to, const float* weights, glm::quat* out,
                      std::size_t count) {
  slerpsOf<true>(from, to, weights, out, count);
}

void slerps(const glm::quat* from, const glm::quat* to, const float* weights, glm::quat* out, std::size_t count) {
  slerpsOf<false>(from, to, weights, out, count);
}

}  // namespace animation::kernels
