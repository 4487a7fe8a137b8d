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
  const glm::mat4 local = parent < 0 ? matrix(joint) : ik::affineInverse(matrix(parent)) * matrix(joint);
  math::Transform& out = pose[static_cast<std::size_t>(joint)];
  out.rotation = ik::rotationOf(local);
  out.translation = glm::vec4(ik::positionOf(local), 1.0f);
  out.scale = glm::vec4(1.0f);
}

}  // namespace animation
