/*
 * Delegates the inverse and the matrix-by-column-vector product to glm, without testing for
 * singularity.
 */
#include "core/math/matrix.h"

#include <glm/matrix.hpp>

namespace math {

glm::mat4 inverse(const glm::mat4& matrix) { return glm::inverse(matrix); }

glm::vec4 transform(const glm::mat4& matrix, const glm::vec4& vector) { return matrix * vector; }

}  // namespace math
