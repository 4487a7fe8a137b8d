#pragma once

#include <glm/vec3.hpp>

namespace avatar::behavior {

// The angle from unit vector a to unit vector b in [-pi, pi], negative when a x b
// points against axis.
float signedAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& axis);

}  // namespace avatar::behavior
