#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace animation {

// The rotation that turns the direction of `from` onto that of `to`; opposite vectors
// turn half way round `fallbackAxis`, which should then be of unit length.
glm::quat rotationBetweenVectors(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallbackAxis);

}  // namespace animation
