/*
 * Converts single joints between the local transforms of a pose and the character-space matrices
 * the solver works on. One method goes from pose to matrix, the other from matrix back to pose,
 * and both read the parent's matrix, which must be up to date first.
 */
#include "animation/ik/SimpleIkSolver.h"

#include "animation/Hierarchy.h"
#include "animation/ik/IkMath.h"

namespace animation {

std::int32_t SimpleIkSolver::parentOf(std::int32_t joint) const {
  return hierarchy_->parents[static_cast<std::size_t>(joint)];
}

void SimpleIkSolver::updateCharacterMatrix(const std::vector<math::Transform>& pose, std::int32_t joint) {
  const glm::mat4 local = ik::matrixOf(pose[static_cast<std::size_t>(joint)]);
  const std::int32_t parent = parentOf(joint);
  matrix(joint) = parent < 0 ? local : matrix(parent) * local;
}

void SimpleIkSolver::updateLocalTransform(std::vector<math::Transform>& pose, std::int32_t joint) {
  const std::int32_t parent = parentOf(joint);
  const glm::mat4& m = matrix(joint);
  math::Transform& out = pose[static_cast<std::size_t>(joint)];
  // Scale is not carried back from the matrix; the pose gets one.
  out.scale = glm::vec4(1.0f);
  if (parent < 0) {
    out.rotation = ik::rotationOf(m);
    out.translation = glm::vec4(ik::positionOf(m), 1.0f);
    return;
  }
  // The upper three rows of inverse(parent) * m, which are all the local
  // transform reads: the terms of the full product in its order.
  const glm::mat4 inverse = ik::affineInverse(matrix(parent));
  // For an affine matrix w is 0 in the axis columns and 1 in the position column, so the inverse's
  // translation enters the position alone.
  const auto column = [&inverse](const glm::vec4& c) {
    return glm::vec3(inverse[0]) * c.x + glm::vec3(inverse[1]) * c.y + glm::vec3(inverse[2]) * c.z +
           glm::vec3(inverse[3]) * c.w;
  };
  out.rotation = ik::rotationOfColumns(column(m[0]), column(m[1]), column(m[2]));
  out.translation = glm::vec4(column(m[3]), 1.0f);
}

}  // namespace animation
