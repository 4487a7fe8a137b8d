/*
 * Computes directions, angles and blends while guarding the cases where they become undefined:
 * parallel, opposite or vanishing vectors and rotations near zero. Such cases end in a fallback, a
 * hint or an empty result instead of a division by nearly zero.
 */
#include "constraints/constraint_math.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace constraints {

std::optional<glm::vec3> perpendicularDirection(const glm::vec3& a, const glm::vec3& b) {
  const float d = glm::dot(a, b);
  const float sine2 = 1.0f - d * d;
  // Refuses vectors within about 1.8 degrees of parallel or opposite, and NaN as well.
  if (!(sine2 > 0.001f)) return std::nullopt;
  // For unit vectors the remainder has the length of the sine: (0.6, 0.8, 0) against (1, 0, 0)
  // leaves (0, 0.8, 0) / 0.8 = (0, 1, 0).
  return (a - b * d) / std::sqrt(sine2);
}

glm::quat shortestArcRotation(const glm::vec3& a, const glm::vec3& b, const glm::vec3& fallbackAxis) {
  const AngleAxis turnAngle = angleAxisBetween(a, b, fallbackAxis);
  const float half = turnAngle.angle * 0.5f;
  const glm::vec3 v = turnAngle.axis * std::sin(half);
  return glm::quat(std::cos(half), v.x, v.y, v.z);
}

AngleAxis rotationToSignedAngleAxis(const glm::quat& q) {
  const glm::vec3 v(q.x, q.y, q.z);
  float angle;
  if (std::fabs(q.w) > kCosHalfRadian) {
    angle = 2.0f * std::asin(std::min(1.0f, glm::length(v)));
    if (q.w < 0.0f) angle = kTwoPi - angle;
  } else {
    angle = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
  }
  AngleAxis result{angle, {1.0f, 0.0f, 0.0f}};
  if (std::fabs(angle) > kTiny) {
    const float sine2 = 1.0f - q.w * q.w;
    result.axis = sine2 > 0.0f ? v / std::sqrt(sine2) : glm::vec3(0.0f, 0.0f, 1.0f);
  }
  // Takes the shorter way round by letting the angle go negative: w = -0.9 gives 5.381 above and
  // -0.902 here, about the same axis.
  if (std::fabs(result.angle) > kPi) result.angle -= std::copysign(kTwoPi, result.angle);
  return result;
}

glm::vec3 slerpDirection(const glm::vec3& a, const glm::vec3& b, float angle, float t) {
  if (angle < kTiny) return a;
  // Opposite a and b cancel out here, so callers have to keep angle clear of pi.
  return glm::normalize(a * std::sin((1.0f - t) * angle) + b * std::sin(t * angle));
}

glm::vec3 anyPerpendicular(const glm::vec3& v) {
  // Crossing with the axis of the smallest component keeps the product well away from zero.
  const glm::vec3 m = glm::abs(v);
  glm::vec3 e(0.0f, 0.0f, 1.0f);
  if (m.x < m.y && m.x < m.z) {
    e = {1.0f, 0.0f, 0.0f};
  } else if (m.y < m.z) {
    e = {0.0f, 1.0f, 0.0f};
  }
  return glm::normalize(glm::cross(v, e));
}

glm::vec3 blendPlanarDirection(const glm::vec3& axis, const glm::vec3& fallback, const glm::vec3& a, const glm::vec3& b,
                               float t, glm::vec3& hint) {
  const glm::vec3 pa = a - axis * glm::dot(a, axis);
  const glm::vec3 pb = b - axis * glm::dot(b, axis);
  const float la = glm::length(pa);
  const float lb = glm::length(pb);
  hint = perpendicularDirection(hint, axis).value_or(fallback);
  if (la < kTiny && lb < kTiny) return hint;
  const glm::vec3 u = la < kTiny ? pb / lb : pa / la;
  const glm::vec3 v = lb < kTiny ? u : pb / lb;
  hint = t >= 0.5f ? v : u;
  const float theta = std::acos(std::clamp(glm::dot(u, v), -1.0f, 1.0f));
  if (theta > kNearlyPi) return hint;
  const glm::vec3 m = slerpDirection(u, v, theta, t);
  if (!(theta > kThreeQuarterPi)) return m;
  // Near opposite directions the arc is ill-defined, so the blend fades to the hint: g is 1 at 135
  // degrees, 0.5 at 157.5 and 0 at 180.
  float g = (kPi - theta) / 0.78539824f;
  const float phi = std::acos(std::clamp(glm::dot(m, hint), -1.0f, 1.0f));
  if (phi > kNearlyPi) return hint;
  if (phi > kThreeQuarterPi) g *= (kPi - phi) / 0.78539824f;
  return slerpDirection(hint, m, phi, g);
}

// floor also lifts negative angles: -1 gives 5.283, and 7 gives 0.717.
float wrapAngle(float x) { return std::fabs(x - kTwoPi * std::floor(x / kTwoPi)); }

}  // namespace constraints
