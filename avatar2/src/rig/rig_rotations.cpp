/*
 * Builds rotations from pairs of directions by completing an orthonormal basis with cross
 * products.
 */
#include "rig/rig_rotations.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace runtime_rig {
namespace {

glm::quat basisRotation(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) {
  return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace

glm::quat aimRotation(const glm::vec3& f, const glm::vec3& h) {
  const glm::vec3 x = glm::normalize(f);
  // For f = +X and h = +Z this is +Y, which gives the identity rotation.
  const glm::vec3 y = glm::normalize(glm::cross(h, x));
  return basisRotation(x, y, glm::cross(x, y));
}

glm::quat limbRotation(const glm::vec3& x, const glm::vec3& n) {
  // x and n must not be parallel: their cross product would be zero, with no direction to
  // normalize.
  const glm::vec3 z = glm::normalize(glm::cross(x, n));
  return basisRotation(x, glm::cross(z, x), z);
}

}  // namespace runtime_rig
