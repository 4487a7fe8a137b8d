/*
 * Solves a two-segment limb analytically with the law of cosines. Construction measures segment
 * lengths and rest offsets; execution uses them with the current start, goal and pole to place the
 * mid joint and turn both rotations. Goals beyond reach stretch the limb instead of leaving it
 * short. The operands are held by pointer and must outlive the node, while the end transform is
 * read during construction alone.
 */
#include "rig/two_joint_ik_constraint_node.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/math/quaternion.h"
#include "rig/rig_rotations.h"

namespace runtime_rig {

TwoJointIKConstraintNode::TwoJointIKConstraintNode(const glm::vec4* startPosition, glm::quat* startRotation,
                                                   math::Transform* mid, const math::Transform& end,
                                                   const glm::vec4* goal, const glm::vec4* pole)
    : startPosition_(startPosition), startRotation_(startRotation), mid_(mid), goal_(goal), pole_(pole) {
  initialize(end);
}

// solvable_ is set last, so a return before that leaves execute() without effect for the life of
// the node.
void TwoJointIKConstraintNode::initialize(const math::Transform& end) {
  const glm::vec4 upper = mid_->translation - *startPosition_;
  const glm::vec4 lower = end.translation - mid_->translation;
  const float upperLength = glm::length(upper);
  const float lowerLength = glm::length(lower);
  const glm::vec3 normal = glm::cross(xyz(*pole_ - *startPosition_), xyz(*goal_ - *startPosition_));
  // A segment without length, or a pole in line at rest, gives no plane to bend in:
  // such a limb is left to the other commands rather than filled with non-finite values.
  if (!(upperLength > 0.0f) || !(lowerLength > 0.0f) || !(glm::length(normal) > 0.0f)) return;
  upperLength_ = upperLength;
  reach_ = upperLength + lowerLength;
  lengthDifference_ = upperLength * upperLength - lowerLength * lowerLength;
  localUpperDirection_ = glm::vec4(math::rotateVector(conjugate(*startRotation_), xyz(upper)) / upperLength, 0.0f);
  const glm::quat rest = limbRotation(xyz(lower) / lowerLength, glm::normalize(normal));
  // Stored relative to the limb's rest frame, so execute() can multiply the offset onto a new limb
  // frame and restore the joint's own orientation.
  midRotationOffset_ = math::quatMultiply(conjugate(rest), mid_->rotation);
  solvable_ = true;
}

void TwoJointIKConstraintNode::execute() {
  if (!solvable_) return;
  const glm::vec4 start = *startPosition_;
  const glm::vec4 goal = *goal_;
  const glm::vec3 plane = glm::cross(xyz(*pole_ - start), xyz(goal - start));
  const float planeLength = glm::length(plane);
  const glm::vec4 d = goal - start;
  const float distance = glm::length(d);
  // A goal on the start or a pole in line with the limb: keep last frame's solution.
  if (!(planeLength > 0.0f) || !(distance > 0.0f) || !std::isfinite(planeLength) || !std::isfinite(distance)) return;
  const glm::vec3 n = plane / planeLength;
  const glm::vec3 u = xyz(d) / distance;
  glm::vec3 upperDirection;
  glm::vec3 lowerDirection;
  glm::vec3 mid;
  if (distance <= reach_) {
    // With segments 3 and 4 and distance 5 this is (25 + 9 - 16) / 30 = 0.6, about 53 degrees at
    // the start. The clamp matters when the goal is too near for unequal segments: 3 and 1 at
    // distance 1 give 1.5, for which acos has no value.
    const float c = std::clamp((distance * distance + lengthDifference_) / (2.0f * upperLength_ * distance), -1.0f, 1.0f);
    // The normal is pole cross goal, so a positive turn leads from pole to goal; the minus sign
    // bends the upper segment toward the pole.
    const float half = -std::acos(c) * 0.5f;
    const glm::quat q = math::quat(n.x * std::sin(half), n.y * std::sin(half), n.z * std::sin(half), std::cos(half));
    upperDirection = math::rotateVector(q, u);
    mid = xyz(start) + upperDirection * upperLength_;
    const glm::vec3 toGoal = xyz(goal) - mid;
    const float toGoalLength = glm::length(toGoal);
    lowerDirection = toGoalLength > 0.0f ? toGoal / toGoalLength : upperDirection;
  } else {
    // Both segments stretch in proportion: lengths 3 and 4 with a goal at 14 put the mid joint at
    // 6. At exactly full reach this agrees with the other branch.
    mid = xyz(start) + u * (upperLength_ / reach_) * distance;
    upperDirection = lowerDirection = u;
  }
  // Just the difference between the present and the wanted direction is applied, so the start
  // joint keeps its twist as far as the shortest turn allows.
  const glm::vec3 currentUpper = math::rotateVector(*startRotation_, xyz(localUpperDirection_));
  *startRotation_ = math::quatMultiply(math::rotationBetween(currentUpper, upperDirection), *startRotation_);
  mid_->translation = glm::vec4(mid, 1.0f);
  mid_->rotation = math::quatMultiply(limbRotation(lowerDirection, n), midRotationOffset_);
}

std::string TwoJointIKConstraintNode::describe(const animation::Pose& source, const animation::Pose& target) const {
  return "2-Joint IK Node [Start Pos: " + operandName(startPosition_, 16, source, target) +
         ", Start Rot: " + operandName(startRotation_, 16, source, target) +
         ", Mid: " + operandName(mid_, sizeof(math::Transform), source, target) +
         ", Goal: " + operandName(goal_, 16, source, target) + ", Pole: " + operandName(pole_, 16, source, target) +
         "]";
}

}  // namespace runtime_rig
