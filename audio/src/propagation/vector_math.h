#pragma once

#include <cmath>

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

}  // namespace kyxa::prop
