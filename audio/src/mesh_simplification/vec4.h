#pragma once

#include <bit>
#include <cmath>

namespace kyxa::math {

// A four-lane float vector: positions and directions carry 0 in w.
struct alignas(16) Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

inline Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vec4 operator*(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline Vec4 operator-(Vec4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline float dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline Vec4 cross(Vec4 a, Vec4 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0}; }
inline Vec4 minimum(Vec4 a, Vec4 b) {
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z), std::fmin(a.w, b.w)};
}
inline Vec4 maximum(Vec4 a, Vec4 b) {
  return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z), std::fmax(a.w, b.w)};
}

// 1/sqrt(x) refined by one Newton step from a single-precision estimate; 0 for 0.
inline float reciprocalSqrt(float x) {
  if (!(x > 0)) return 0;
  float r = 1.0f / std::sqrt(x);
  return r * (3.0f - r * r * x) * 0.5f;
}
inline float length(Vec4 a) {
  const float s = dot(a, a);
  return s * reciprocalSqrt(s);
}
// The zero vector normalises to zero.
inline Vec4 unit(Vec4 a) { return a * reciprocalSqrt(dot(a, a)); }
inline bool isRemovedPosition(Vec4 a) { return std::isnan(a.x); }
// The mark of a removed vertex: the quiet NaN 0x7FC00000 in all four lanes.
inline Vec4 removedPosition() {
  const float nan = std::bit_cast<float>(0x7FC00000u);
  return {nan, nan, nan, nan};
}

}  // namespace kyxa::math
