#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

// 4x4 float matrices, stored as four columns.
namespace math {

// The general inverse (cofactors over the determinant); a singular matrix gives
// non-finite entries.
glm::mat4 inverse(const glm::mat4& matrix);

// The rotation matrix of a unit quaternion; fourth row and column (0, 0, 0, 1). Inline:
// the skinning pass makes one per joint.
inline glm::mat4 rotationMatrix(const glm::quat& rotation) { return glm::mat4_cast(rotation); }

// matrix * vector, the vector taken as a column.
glm::vec4 transform(const glm::mat4& matrix, const glm::vec4& vector);

}  // namespace math
