/*
 * Measures how far the head is from the target in character space and shifts the pelvis by that
 * offset, so that a head below the pelvis in the hierarchy is carried along. The shift is
 * translation only; the pelvis keeps its rotation. When asked, the head's local transform is
 * rewritten last, against the parent chain as the pelvis shift left it.
 */
#include "animation/ik/simple_head_pelvis_ik_solver.h"

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

// Gives -1 for a root and equally for a missing hierarchy or a joint out of range, so the
// constructor accepts bad indices and solve rejects them later.
std::int32_t parentOf(const Hierarchy* hierarchy, std::int32_t joint) {
  if (hierarchy == nullptr || joint < 0 || static_cast<std::size_t>(joint) >= hierarchy->parents.size()) return -1;
  return hierarchy->parents[static_cast<std::size_t>(joint)];
}

math::Transform characterSpaceOf(const Pose& pose, std::int32_t joint) {
  return joint < 0 ? math::Transform::identity() : getCharacterSpaceJointTransform(pose, joint);
}

}  // namespace

// The parents are looked up through the member, since the parameter has been moved from by then;
// this relies on hierarchy_ being declared first.
SimpleHeadPelvisIkSolver::SimpleHeadPelvisIkSolver(std::shared_ptr<const Hierarchy> hierarchy, std::int32_t headJoint,
                                                   std::int32_t pelvisJoint)
    : hierarchy_(std::move(hierarchy)),
      headJoint_(headJoint),
      headParent_(parentOf(hierarchy_.get(), headJoint)),
      pelvisJoint_(pelvisJoint),
      pelvisParent_(parentOf(hierarchy_.get(), pelvisJoint)) {}

void SimpleHeadPelvisIkSolver::solve(const math::Transform& target, Pose& pose, bool setHead) const {
  const auto joints = static_cast<std::int32_t>(pose.jointTransforms.size());
  const bool inRange = headJoint_ >= 0 && headJoint_ < joints && pelvisJoint_ >= 0 && pelvisJoint_ < joints;
  if (!inRange || pose.additive || !hierarchy_ || hierarchy_->parents.size() != pose.jointTransforms.size()) {
    KYX_LOG_AS(logger::Level::Critical, "SimpleHeadPelvisIkSolver",
        "Computation of character-space transforms failed for head-pelvis IK.");
    return;
  }
  const glm::vec3 offset =
      glm::vec3(target.translation) - glm::vec3(getCharacterSpaceJointTransform(pose, headJoint_).translation);
  math::Transform& pelvis = pose.jointTransforms[static_cast<std::size_t>(pelvisJoint_)];
  // A root pelvis has a local space equal to character space, so the offset is added directly.
  if (pelvisParent_ < 0) {
    pelvis.translation += glm::vec4(offset, 0.0f);
  } else {
    // Under a parent the offset must be added in character space and converted back, as the parent
    // may be rotated or scaled.
    const math::Transform parent = characterSpaceOf(pose, pelvisParent_);
    math::Transform moved = parent.compose(pelvis);
    moved.translation += glm::vec4(offset, 0.0f);
    pelvis = parent.inverseTimes(moved);
  }
  // Has to follow the pelvis write: the head's parent is evaluated from the moved pose, and the
  // target's rotation and scale are taken over here too.
  if (setHead)
    pose.jointTransforms[static_cast<std::size_t>(headJoint_)] =
        characterSpaceOf(pose, headParent_).inverseTimes(target);
}

}  // namespace animation
