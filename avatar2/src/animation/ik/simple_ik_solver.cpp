/*
 * Keeps two forms of each joint in step for the solvers built on it: character-space matrices and
 * the local transforms of the pose. One direction multiplies a local transform onto the parent's
 * matrix, the other removes the parent through its inverse. Neither visits other joints, so
 * callers must update parents before children. The inverses can be cached for siblings, and
 * whoever writes a parent's matrix has to drop its cache.
 */
#include "animation/ik/simple_ik_solver.h"

#include "animation/hierarchy.h"
#include "animation/ik/ik_math.h"

namespace animation {

std::int32_t SimpleIkSolver::parentOf(std::int32_t joint) const {
  return hierarchy_->parents[static_cast<std::size_t>(joint)];
}

// The cache is keyed by the joint index alone and cannot notice a changed matrix; setting its
// joint to -1 forces a new inverse. As -1 means empty, parent must be a real joint.
const glm::mat4& SimpleIkSolver::inverseOf(ParentInverse& cache, std::int32_t parent) const {
  if (cache.joint != parent) {
    cache.joint = parent;
    // The rotation belongs to the previous inverse, so it is marked stale and rebuilt only if
    // asked for.
    cache.hasRotation = false;
    cache.matrix = ik::affineInverse(matrix(parent));
  }
  return cache.matrix;
}

const glm::quat& SimpleIkSolver::inverseRotationOf(ParentInverse& cache, std::int32_t parent) const {
  // Must run before the flag is tested, since it clears the flag when the parent changes.
  const glm::mat4& inverse = inverseOf(cache, parent);
  if (!cache.hasRotation) {
    cache.rotation = ik::rotationOfColumns(glm::vec3(inverse[0]), glm::vec3(inverse[1]), glm::vec3(inverse[2]));
    cache.hasRotation = true;
  }
  return cache.rotation;
}

void SimpleIkSolver::updateCharacterMatrix(const std::vector<math::Transform>& pose, std::int32_t joint) {
  const glm::mat4 local = ik::matrixOf(pose[static_cast<std::size_t>(joint)]);
  const std::int32_t parent = parentOf(joint);
  matrix(joint) = parent < 0 ? local : matrix(parent) * local;
}

void SimpleIkSolver::updateLocalTransform(std::vector<math::Transform>& pose, std::int32_t joint) {
  const std::int32_t parent = parentOf(joint);
  if (parent >= 0) {
    updateLocalTransform(pose, joint, ik::affineInverse(matrix(parent)));
    return;
  }
  // A root has no parent to remove, so its matrix already holds the local transform.
  const glm::mat4& m = matrix(joint);
  math::Transform& out = pose[static_cast<std::size_t>(joint)];
  out.scale = glm::vec4(1.0f);
  out.rotation = ik::rotationOf(m);
  out.translation = glm::vec4(ik::positionOf(m), 1.0f);
}

void SimpleIkSolver::updateLocalTransform(std::vector<math::Transform>& pose, std::int32_t joint,
                                          const glm::mat4& parentInverse) {
  const glm::mat4& m = matrix(joint);
  math::Transform& out = pose[static_cast<std::size_t>(joint)];
  out.scale = glm::vec4(1.0f);
  // The upper three rows of inverse(parent) * m, which are all the local
  // transform reads: the terms of the full product in its order.
  const auto column = [&parentInverse](const glm::vec4& c) {
    // An axis column has w = 0 and the position column w = 1, so the inverse's translation enters
    // only the position.
    return glm::vec3(parentInverse[0]) * c.x + glm::vec3(parentInverse[1]) * c.y + glm::vec3(parentInverse[2]) * c.z +
           glm::vec3(parentInverse[3]) * c.w;
  };
  out.rotation = ik::rotationOfColumns(column(m[0]), column(m[1]), column(m[2]));
  out.translation = glm::vec4(column(m[3]), 1.0f);
}

}  // namespace animation
