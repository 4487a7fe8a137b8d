/*
 * Lifts the origin joint into character space, turns it until its X axis meets the target, and
 * stores it back relative to its parent. The end joint is then written relative to the turned
 * origin, which fits an end joint that is a direct child of the origin. Ancestors of the origin
 * are only read, so their local transforms must be final before solve runs.
 */
#include "animation/ik/simple_aim_ik_solver.h"

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "logger/logger.h"
#include "core/math/quaternion.h"
#include "core/profiling/source_log.h"

namespace animation {

void SimpleAimIkSolver::solve(const math::Transform& target, Pose& pose) const {
  const auto joints = static_cast<std::int32_t>(pose.jointTransforms.size());
  const bool inRange = originJoint_ >= 0 && originJoint_ < joints && endJoint_ >= 0 && endJoint_ < joints;
  // These tests come before the first write, so a rejected pose is left as it was.
  if (!inRange || pose.additive || !hierarchy_ || hierarchy_->parents.size() != pose.jointTransforms.size()) {
    KYX_LOG_AS(logger::Level::Critical, "SimpleAimIkSolver",
            "Computation of character-space transform for origin joint in given pose failed for simple-aim IK.");
    return;
  }
  const std::int32_t parent = hierarchy_->parents[static_cast<std::size_t>(originJoint_)];
  const math::Transform parentTransform =
      parent < 0 ? math::Transform::identity() : getCharacterSpaceJointTransform(pose, parent);
  math::Transform origin = parentTransform.compose(pose.jointTransforms[static_cast<std::size_t>(originJoint_)]);
  const glm::vec3 v = glm::vec3(target.translation) - glm::vec3(origin.translation);
  const float length = glm::length(v);
  // Toward a zero vector there is nothing to turn.
  if (length > 0.0f) origin.rotation = math::fromToRotation(origin.rotation * glm::vec3(1, 0, 0), v) * origin.rotation;
  pose.jointTransforms[static_cast<std::size_t>(originJoint_)] = parentTransform.inverseTimes(origin);
  // Taken after the turn, because the end joint has to undo the origin's new rotation to keep the
  // target's own.
  const math::Transform relative = origin.inverseTimes(target);
  math::Transform& end = pose.jointTransforms[static_cast<std::size_t>(endJoint_)];
  end.rotation = relative.rotation;
  // The turned X axis already points at the target, so the offset is the distance along X alone,
  // and zero when the two coincide.
  end.translation = glm::vec4(length, 0.0f, 0.0f, 1.0f);
  end.scale = relative.scale;
}

}  // namespace animation
