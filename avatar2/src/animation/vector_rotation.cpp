/*
 * Builds the quaternion from half the angle between the vectors and an axis from their cross
 * product.
 */
#include "animation/vector_rotation.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace animation {

glm::quat rotationBetweenVectors(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallbackAxis) {
  const glm::vec3 cross = glm::cross(from, to);
  const float crossLength = glm::length(cross);
  // Nearly parallel vectors land here too, but their sine near zero cancels the axis.
  const glm::vec3 axis = crossLength < 9.5367431640625e-07f ? fallbackAxis : cross / crossLength;
  // Rounding can push the dot product past 1, where acos gives NaN.
  const float cosine = std::clamp(glm::dot(from / glm::length(from), to / glm::length(to)), -1.0f, 1.0f);
  const float half = std::acos(cosine) / 2.0f;
  const float s = std::sin(half);
  return glm::quat(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
}

}  // namespace animation
