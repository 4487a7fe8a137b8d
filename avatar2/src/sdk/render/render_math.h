#pragma once

#include <glm/mat4x4.hpp>

#include "kyxAvatar2/kyxAvatar2_Values.h"
#include "math/transform.h"

// Matrix and transform forms of the render code: 4x4 column-major float matrices
// acting on column vectors, so A * B applies B first.
namespace math {

// translation * rotation * scale, each axis scaled by its own factor.
glm::mat4 toMatrix(const kyxAvatar2Transform& transform);
glm::mat4 toMatrix(const Transform& transform);

// The exact inverse of toMatrix(transform): S^-1 * R^T, then the translation undone.
glm::mat4 inverseTransformMatrix(const Transform& transform);

// Scale, orientation and position of an affine matrix (skew and perspective dropped).
// A matrix whose [3][3] is 0 or whose upper 3x3 is singular gives position 0,
// orientation identity and scale 0.
kyxAvatar2Transform toTransform(const glm::mat4& matrix);

Transform fromHostTransform(const kyxAvatar2Transform& transform);
kyxAvatar2Transform toHostTransform(const Transform& transform);

}  // namespace math
