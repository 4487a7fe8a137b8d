#pragma once

#include <cmath>

#include <emmintrin.h>

namespace kyxa::prop {

// Small four-float helpers of the propagation code; the fourth lane rides along.
inline float dot3(const float a[4], const float b[4]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Normalises in place; a zero vector stays zero. Answers the length.
inline float normalise3(float v[4]) {
  const float squared = dot3(v, v);
  if (squared == 0.0f) {
    v[0] = v[1] = v[2] = v[3] = 0.0f;
    return 0.0f;
  }
  const float length = std::sqrt(squared);
  const float r = 1.0f / length;
  v[0] *= r;
  v[1] *= r;
  v[2] *= r;
  v[3] = 0.0f;
  return length;
}

// exp(x) with x clamped to the range of the single-precision exponential.
inline float clampedExp(float x) {
  constexpr float kLimit = 88.3762626647949f;
  return std::exp(x < -kLimit ? -kLimit : x > kLimit ? kLimit : x);
}

// v R for a row vector v and the first three rows of R (four 16-byte-aligned lanes
// each), all four lanes at once in the order (v0 r0 + v1 r1) + v2 r2.
inline __m128 rowTimes(const float v[4], const float (*rows)[4]) {
  const __m128 x = _mm_mul_ps(_mm_set1_ps(v[0]), _mm_load_ps(rows[0]));
  const __m128 y = _mm_mul_ps(_mm_set1_ps(v[1]), _mm_load_ps(rows[1]));
  return _mm_add_ps(_mm_add_ps(x, y), _mm_mul_ps(_mm_set1_ps(v[2]), _mm_load_ps(rows[2])));
}

// clampedExp of four values at once, within about two units in the last place of
// std::exp; NaN stays NaN. e^x = 2^n e^r with n the nearest integer to x / ln 2,
// e^r by a degree-6 polynomial, 2^n built as two normal powers of two so that the
// clamped ends neither overflow nor vanish.
inline void clampedExp4(const float x[4], float out[4]) {
  const __m128 limit = _mm_set1_ps(88.3762626647949f);
  // The constant first: a NaN lane passes through both.
  __m128 v = _mm_min_ps(limit, _mm_max_ps(_mm_sub_ps(_mm_setzero_ps(), limit), _mm_loadu_ps(x)));
  const __m128 scaled = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(1.44269504088896341f)), _mm_set1_ps(0.5f));
  __m128 n = _mm_cvtepi32_ps(_mm_cvttps_epi32(scaled));
  n = _mm_sub_ps(n, _mm_and_ps(_mm_cmpgt_ps(n, scaled), _mm_set1_ps(1.0f)));  // floor
  v = _mm_sub_ps(v, _mm_mul_ps(n, _mm_set1_ps(0.693359375f)));
  v = _mm_sub_ps(v, _mm_mul_ps(n, _mm_set1_ps(-2.12194440e-4f)));
  __m128 y = _mm_set1_ps(1.9875691500e-4f);
  y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(1.3981999507e-3f));
  y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(8.3334519073e-3f));
  y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(4.1665795894e-2f));
  y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(1.6666665459e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(5.0000001201e-1f));
  y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(y, _mm_mul_ps(v, v)), v), _mm_set1_ps(1.0f));
  const __m128i k = _mm_cvttps_epi32(n);
  const __m128i half = _mm_srai_epi32(k, 1);
  const __m128i bias = _mm_set1_epi32(127);
  const __m128 a = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(half, bias), 23));
  const __m128 b = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(_mm_sub_epi32(k, half), bias), 23));
  _mm_storeu_ps(out, _mm_mul_ps(_mm_mul_ps(y, a), b));
}

}  // namespace kyxa::prop
