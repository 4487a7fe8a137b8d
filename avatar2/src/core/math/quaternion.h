#pragma once

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Quaternions are glm::quat: components x, y, z and the scalar part w (note that
// glm's constructor takes w first; use math::quat to write them in x, y, z, w order).
namespace math {

constexpr glm::quat quat(float x, float y, float z, float w) { return glm::quat(w, x, y, z); }

// The Hamilton product a * b.
inline glm::quat quatMultiply(const glm::quat& a, const glm::quat& b) {
  return quat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
              a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
              a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
              a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// v rotated by q; q must be of unit length (it is not normalised).
inline glm::vec3 rotateVector(const glm::quat& q, const glm::vec3& v) {
  const glm::vec3 u(q.x, q.y, q.z);
  const glm::vec3 uv = glm::cross(u, v);
  return v + 2.0f * (q.w * uv + glm::cross(u, uv));
}

// The rotation angle of a unit quaternion in radians, precise for small angles.
float rotationAngle(const glm::quat& q);

// The quaternion of the angles x, y, z (radians).
glm::quat quatFromEuler(float x, float y, float z);

// The rotation that takes direction a onto direction b (any lengths but zero).
glm::quat fromToRotation(const glm::vec3& a, const glm::vec3& b);

// The shortest-arc rotation from one unit direction onto another.
glm::quat rotationBetween(const glm::vec3& from, const glm::vec3& to);

}  // namespace math
