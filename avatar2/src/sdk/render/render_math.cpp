/*
 * Converts between the host's transform record, the runtime's Transform and 4x4 matrices. Both
 * toMatrix overloads unpack their fields into one shared builder, and inverseTransformMatrix
 * undoes what that builder makes. The host conversions only rearrange fields, with quaternions
 * passed as x, y, z, w throughout.
 */
#include "sdk/render/render_math.h"

#include <glm/gtc/quaternion.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include "math/matrix.h"
#include "math/quaternion.h"

namespace math {
namespace {

glm::mat4 translationRotationScale(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
  glm::mat4 matrix = rotationMatrix(rotation);
  // Scaling whole columns puts the scale to the right of the rotation, so it acts first. With no
  // rotation and scale (2, 1, 1), the point (1, 0, 0) goes to (2, 0, 0).
  for (int axis = 0; axis < 3; ++axis) matrix[axis] *= scale[axis];
  matrix[3] = glm::vec4(position, 1.0f);
  return matrix;
}

}  // namespace

glm::mat4 toMatrix(const kyxAvatar2Transform& t) {
  return translationRotationScale({t.position.x, t.position.y, t.position.z},
                                  quat(t.orientation.x, t.orientation.y, t.orientation.z, t.orientation.w),
                                  {t.scale.x, t.scale.y, t.scale.z});
}

glm::mat4 toMatrix(const Transform& t) {
  return translationRotationScale(glm::vec3(t.translation), t.rotation, glm::vec3(t.scale));
}

glm::mat4 inverseTransformMatrix(const Transform& t) {
  const glm::mat4 rotationTransposed = glm::transpose(rotationMatrix(t.rotation));
  glm::mat4 matrix(1.0f);
  // Dividing by the row's scale gives S^-1 * R^T, the reverse order of the forward matrix. Every
  // scale component must be nonzero.
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) matrix[column][row] = rotationTransposed[column][row] / t.scale[row];
  // The w of 0 keeps the fourth column out of the product. With no rotation, scale 2 and
  // translation x = 4 this stores -2, so x = 4 maps to 4 / 2 - 2 = 0.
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

// The host record has three-component vectors, so w is filled with 1; toMatrix and toHostTransform
// ignore it.
Transform fromHostTransform(const kyxAvatar2Transform& t) {
  return {quat(t.orientation.x, t.orientation.y, t.orientation.z, t.orientation.w),
          glm::vec4(t.position.x, t.position.y, t.position.z, 1.0f), glm::vec4(t.scale.x, t.scale.y, t.scale.z, 1.0f)};
}

kyxAvatar2Transform toHostTransform(const Transform& t) {
  return {{t.translation.x, t.translation.y, t.translation.z},
          {t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w},
          {t.scale.x, t.scale.y, t.scale.z}};
}

}  // namespace math
