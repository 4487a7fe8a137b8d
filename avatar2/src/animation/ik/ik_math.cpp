/*
 * Supplies matrix and rotation helpers in which the look rotations normalise their inputs
 * untested, so canLook is the check to make on a direction pair beforehand.
 */
#include "animation/ik/ik_math.h"

#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace animation::ik {

glm::mat4 affineInverse(const glm::mat4& m) { return glm::affineInverse(m); }

glm::mat4 matrixOf(const math::Transform& local) {
  glm::mat4 m = matrixOf(local.rotation, glm::vec3(local.translation));
  m[0] *= local.scale.x;
  m[1] *= local.scale.y;
  m[2] *= local.scale.z;
  return m;
}

glm::quat lookRotationX(const glm::vec3& d, const glm::vec3& s) {
  const glm::vec3 x = glm::normalize(d);
  const glm::vec3 y = glm::normalize(glm::cross(s, x));
  return rotationOfColumns(x, y, glm::cross(x, y));
}

glm::quat lookRotationZ(const glm::vec3& d, const glm::vec3& s) {
  const glm::vec3 z = glm::normalize(d);
  const glm::vec3 x = glm::normalize(glm::cross(s, z));
  return rotationOfColumns(x, glm::cross(z, x), z);
}

bool canLook(const glm::vec3& d, const glm::vec3& s) {
  const float dl = glm::length(d);
  const float sl = glm::length(s);
  // The cross product grows with both lengths, so scaling the limit by dl * sl leaves a test of
  // the angle alone: its sine must exceed 1e-6.
  return std::isfinite(dl) && std::isfinite(sl) && dl > kDegenerate && sl > kDegenerate &&
         glm::length(glm::cross(d, s)) > kDegenerate * dl * sl;
}

// Dividing by dot(n, n) lets n have any non-zero length.
glm::vec3 projectOnPlane(const glm::vec3& v, const glm::vec3& n) { return v - n * (glm::dot(v, n) / glm::dot(n, n)); }


// For a unit quaternion w is the cosine of half the angle, so a turn below about 1.6 degrees
// counts as the identity.
bool isNotIdentity(const glm::quat& q) {
  return static_cast<float>(std::fabs(static_cast<double>(q.w) - 1.0)) >= 0.0001f;
}

bool isFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace animation::ik
