/*
 * Computes rotation angles and builds quaternions from Euler angles or from a pair of directions.
 * fromToRotation accepts vectors of differing lengths and normalises at the end, while
 * rotationBetween relies on unit inputs. Both need a separate branch for opposite directions,
 * where the cross product vanishes and gives no axis.
 */
#include "core/math/quaternion.h"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace math {

float rotationAngle(const glm::quat& q) {
  // Below half a radian acos loses precision; asin of the vector length keeps it.
  constexpr float kCosHalfRadian = 0.87758255f;
  if (std::fabs(q.w) > kCosHalfRadian) {
    const float half = std::asin(glm::length(glm::vec3(q.x, q.y, q.z)));
    // A negative w means a turn past pi: w = -1 gives half = 0 and an angle of 2 pi.
    return q.w < 0.0f ? 2.0f * std::numbers::pi_v<float> - 2.0f * half : 2.0f * half;
  }
  return 2.0f * std::acos(q.w);
}

glm::quat quatFromEuler(float x, float y, float z) {
  const float cx = std::cos(x * 0.5f), sx = std::sin(x * 0.5f);
  const float cy = std::cos(y * 0.5f), sy = std::sin(y * 0.5f);
  const float cz = std::cos(z * 0.5f), sz = std::sin(z * 0.5f);
  return quat(sx * cy * cz - cx * sy * sz,
              cx * sy * cz + sx * cy * sz,
              cx * cy * sz - sx * sy * cz,
              cx * cy * cz + sx * sy * sz);
}

glm::quat fromToRotation(const glm::vec3& a, const glm::vec3& b) {
  const float g = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  const float w = glm::dot(a, b) + g;
  glm::quat result;
  // Adding g to the dot product halves the angle: (2, 0, 0) to (0, 3, 0) gives g = 6, w = 6 and
  // axis (0, 0, 6), normalised to z = w = 0.7071, a quarter turn.
  if (w >= g * 1e-6f) {
    const glm::vec3 axis = glm::cross(a, b);
    result = quat(axis.x, axis.y, axis.z, w);
  } else if (std::fabs(a.x) > std::fabs(a.z)) {
    result = quat(-a.y, a.x, 0.0f, 0.0f);
  } else {
    result = quat(0.0f, -a.z, a.y, 0.0f);
  }
  const float length = glm::length(result);
  return length > 0.0f ? result / length : quat(0.0f, 0.0f, 0.0f, 1.0f);
}

glm::quat rotationBetween(const glm::vec3& from, const glm::vec3& to) {
  const float d = glm::dot(from, to);
  if (d >= 0.9999999f) return quat(0.0f, 0.0f, 0.0f, 1.0f);
  if (d >= -0.9999999f) {
    // s is twice the cosine of half the angle, so s * 0.5f is w.
    const float s = std::sqrt(2.0f * d + 2.0f);
    const glm::vec3 axis = glm::cross(from, to) / s;
    return quat(axis.x, axis.y, axis.z, s * 0.5f);
  }
  // Opposite directions: a half turn about any axis perpendicular to from.
  constexpr float kFloatEpsilon = 1.1920929e-7f;
  constexpr float kCosQuarterTurn = -4.371139e-8f;
  glm::vec3 axis = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), from);
  if (glm::dot(axis, axis) < kFloatEpsilon) axis = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), from);
  axis /= glm::length(axis);
  return quat(axis.x, axis.y, axis.z, kCosQuarterTurn);
}

}  // namespace math
