#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <utility>

// Constants and the direction and rotation functions the constraints compute with.
// Inputs are unit vectors unless stated.
namespace constraint_solver {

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
glm::vec3 turn(const glm::quat& rotation, const glm::vec3& v);

std::optional<glm::vec3> perpendicularDirection(const glm::vec3& a, const glm::vec3& b);
// The angle between a and b and their (unnormalised) cross product.
std::pair<float, glm::vec3> angleAndCrossBetween(const glm::vec3& a, const glm::vec3& b);
AngleAxis angleAxisBetween(const glm::vec3& a, const glm::vec3& b, const glm::vec3& fallbackAxis);
float signedAngleBetween(const glm::vec3& a, const glm::vec3& b, const glm::vec3& reference);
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
std::optional<glm::vec3> directionOf(const glm::vec3& v);

}  // namespace constraint_solver
