/*
 * Inverts a translation-rotation-scale transform without a general matrix inverse, and splits a
 * matrix back into position, orientation and scale.
 */
#include "entities/render/render_math.h"

#include <glm/gtc/quaternion.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

namespace math {

glm::mat4 inverseTransformMatrix(const Transform& t) {
  const glm::mat4 rotationTransposed = glm::transpose(rotationMatrix(t.rotation));
  glm::mat4 matrix(1.0f);
  // Dividing by the row's scale puts S^-1 to the left of R^T; it needs nonzero scale factors.
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) matrix[column][row] = rotationTransposed[column][row] / t.scale[row];
  // With w at 0 just the upper 3x3 acts on the translation: unrotated, scale 2 and translation x 6
  // give -3.
  matrix[3] = glm::vec4(-glm::vec3(matrix * glm::vec4(glm::vec3(t.translation), 0.0f)), 1.0f);
  return matrix;
}

kyxAvatar2Transform toTransform(const glm::mat4& matrix) {
  glm::vec3 scale(0.0f);
  glm::quat orientation = quat(0.0f, 0.0f, 0.0f, 1.0f);
  glm::vec3 translation(0.0f);
  glm::vec3 skew;
  glm::vec4 perspective;
  // A matrix that does not decompose keeps the presets.
  (void)glm::decompose(matrix, scale, orientation, translation, skew, perspective);
  return {{translation.x, translation.y, translation.z},
          {orientation.x, orientation.y, orientation.z, orientation.w},
          {scale.x, scale.y, scale.z}};
}

}  // namespace math
