/*
 * Measures the angle with acos and takes its sign from the side of the axis the cross product
 * falls on.
 */
#include "behavior/signed_angle.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace avatar::behavior {

float signedAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& axis) {
  // Rounding can lift the dot product of unit vectors past 1, where acos gives NaN.
  const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
  return glm::dot(glm::cross(a, b), axis) < 0.0f ? -angle : angle;
}

}  // namespace avatar::behavior
