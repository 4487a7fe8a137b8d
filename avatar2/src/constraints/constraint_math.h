#pragma once

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <utility>

// Constants and the direction and rotation functions the constraints compute with.
// Inputs are unit vectors unless stated.
namespace constraints {

inline constexpr float kTiny = 7.62939453125e-06f;        // 2^-17
inline constexpr float kMinInertia = 1.52587890625e-05f;  // 2^-16
inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kCosHalfRadian = 0.87758255f;
inline constexpr float kNearlyPi = 3.1406162f;  // pi - 2^-10
inline constexpr float kThreeQuarterPi = 2.3561945f;

struct AngleAxis {
  float angle = 0.0f;
  glm::vec3 axis{1.0f, 0.0f, 0.0f};
};

// Local vector v turned by the rotation (no scale).
inline glm::vec3 turn(const glm::quat& rotation, const glm::vec3& v) {
  const glm::vec3 q(rotation.x, rotation.y, rotation.z);
  const glm::vec3 c = glm::cross(q, v);
  return v + 2.0f * rotation.w * c + 2.0f * glm::cross(q, c);
}


std::optional<glm::vec3> perpendicularDirection(const glm::vec3& a, const glm::vec3& b);
// The angle between a and b and their (unnormalised) cross product.
inline std::pair<float, glm::vec3> angleAndCrossBetween(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 cross = glm::cross(a, b);
  const float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  float angle;
  if (1.0f - d < 0.0009765625f) {
    const float x = glm::length(cross);
    const float x2 = x * x;
    angle = x * (1.0f + x2 * (1.0f / 6.0f + x2 * (0.075f + x2 * (0.04464286f + x2 * 0.030381944f))));
  } else {
    angle = std::acos(d);
  }
  if (angle < kTiny) angle = 0.0f;
  return {angle, cross};
}

inline AngleAxis angleAxisBetween(const glm::vec3& a, const glm::vec3& b, const glm::vec3& fallbackAxis) {
  const auto [angle, cross] = angleAndCrossBetween(a, b);
  const float length = glm::length(cross);
  return {angle, length > kTiny ? cross / length : fallbackAxis};
}

inline float signedAngleBetween(const glm::vec3& a, const glm::vec3& b, const glm::vec3& reference) {
  const auto [angle, cross] = angleAndCrossBetween(a, b);
  return glm::dot(cross, reference) < 0.0f ? -angle : angle;
}

glm::quat shortestArcRotation(const glm::vec3& a, const glm::vec3& b, const glm::vec3& fallbackAxis);
// Angle in [-pi, pi] and unit axis of a rotation.
AngleAxis rotationToSignedAngleAxis(const glm::quat& q);
glm::vec3 slerpDirection(const glm::vec3& a, const glm::vec3& b, float angle, float t);
// A unit vector perpendicular to v (v must not be zero).
glm::vec3 anyPerpendicular(const glm::vec3& v);
// Blends a and b as seen in the plane perpendicular to axis; hint remembers the nearer end.
glm::vec3 blendPlanarDirection(const glm::vec3& axis, const glm::vec3& fallback, const glm::vec3& a, const glm::vec3& b,
                               float t, glm::vec3& hint);
// x reduced into [0, 2 pi) (as an absolute value).
float wrapAngle(float x);
// The unit vector of v, or nothing when v is shorter than tiny.
inline std::optional<glm::vec3> directionOf(const glm::vec3& v) {
  const float length = glm::length(v);
  if (length < kTiny) return std::nullopt;
  return v / length;
}

}  // namespace constraints
