#pragma once

#include <glm/mat4x4.hpp>

#include "kyxAvatar2/kyxAvatar2_Values.h"
#include "core/math/matrix.h"
#include "core/math/quaternion.h"
#include "core/math/transform.h"

// Matrix and transform forms of the render code: 4x4 column-major float matrices
// acting on column vectors, so A * B applies B first. The conversions the render passes
// make once per joint are inline.
namespace math {

// translation * rotation * scale, each axis scaled by its own factor.
inline glm::mat4 translationRotationScale(const glm::vec3& position, const glm::quat& rotation,
                                          const glm::vec3& scale) {
  glm::mat4 matrix = rotationMatrix(rotation);
  for (int axis = 0; axis < 3; ++axis) matrix[axis] *= scale[axis];
  matrix[3] = glm::vec4(position, 1.0f);
  return matrix;
}
inline glm::mat4 toMatrix(const kyxAvatar2Transform& t) {
  return translationRotationScale({t.position.x, t.position.y, t.position.z},
                                  quat(t.orientation.x, t.orientation.y, t.orientation.z, t.orientation.w),
                                  {t.scale.x, t.scale.y, t.scale.z});
}
inline glm::mat4 toMatrix(const Transform& t) {
  return translationRotationScale(glm::vec3(t.translation), t.rotation, glm::vec3(t.scale));
}

// The exact inverse of toMatrix(transform): S^-1 * R^T, then the translation undone.
glm::mat4 inverseTransformMatrix(const Transform& transform);

// Scale, orientation and position of an affine matrix (skew and perspective dropped).
// A matrix whose [3][3] is 0 or whose upper 3x3 is singular gives position 0,
// orientation identity and scale 0.
kyxAvatar2Transform toTransform(const glm::mat4& matrix);

inline Transform fromHostTransform(const kyxAvatar2Transform& t) {
  return {quat(t.orientation.x, t.orientation.y, t.orientation.z, t.orientation.w),
          glm::vec4(t.position.x, t.position.y, t.position.z, 1.0f), glm::vec4(t.scale.x, t.scale.y, t.scale.z, 1.0f)};
}
inline kyxAvatar2Transform toHostTransform(const Transform& t) {
  return {{t.translation.x, t.translation.y, t.translation.z},
          {t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w},
          {t.scale.x, t.scale.y, t.scale.z}};
}

}  // namespace math
