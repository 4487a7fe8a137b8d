/*
 * Holds a joint between two others, A and B, using offsets measured once from the transforms the
 * constructor finds. On execution the destination first follows A, then its part along the line is
 * replaced by the stored fraction while its sideways part is kept. Each end proposes a rotation,
 * both are aligned with the line, and the two are blended.
 */
#include "rig/twist_constraint_node.h"

#include <sstream>

#include <glm/geometric.hpp>

#include "core/math/quaternion.h"
#include "rig/rig_rotations.h"

namespace runtime_rig {
namespace {

constexpr float kMinLength = 0.0001f;

// The unit direction from a to b and its length; (1, 0, 0) and 0 when they coincide.
glm::vec3 lineDirection(const math::Transform& a, const math::Transform& b, float& length) {
  const glm::vec3 dir = xyz(b.translation - a.translation);
  length = glm::length(dir);
  if (length >= kMinLength) return dir / length;
  length = 0.0f;
  return glm::vec3(1.0f, 0.0f, 0.0f);
}

}  // namespace

TwistConstraintNode::TwistConstraintNode(math::Transform* destination, const math::Transform* a,
                                         const math::Transform* b, float percent)
    : destination_(destination), a_(a), b_(b), percent_(percent), followA_(&destination->translation, a) {
  float length = 0.0f;
  const glm::vec3 dir = lineDirection(*a, *b, length);
  // The offsets are the destination's rotation seen from each end, so end rotation times offset
  // gives back the measured rotation while the ends are unmoved.
  offsetToA_ = math::quatMultiply(conjugate(a->rotation), destination->rotation);
  offsetToB_ = math::quatMultiply(conjugate(b->rotation), destination->rotation);
  localAxis_ = glm::vec4(math::rotateVector(conjugate(destination->rotation), dir), 0.0f);
  // With A at x = 0, B at x = 4 and the destination at x = 1 the fraction is 0.25; coincident ends
  // give 0, which pins it to A.
  fraction_ = length >= kMinLength ? glm::dot(dir, xyz(destination->translation - a->translation)) / length : 0.0f;
}

void TwistConstraintNode::execute() {
  // Must run before v is read: this node was given the destination's translation to drive.
  followA_.execute();
  float length = 0.0f;
  const glm::vec3 dir = lineDirection(*a_, *b_, length);
  const glm::vec3 v = xyz(destination_->translation - a_->translation);
  const glm::vec3 perpendicular = v - dir * glm::dot(dir, v);
  const glm::vec4 along = a_->translation + fraction_ * (b_->translation - a_->translation);
  destination_->translation = glm::vec4(xyz(along) + perpendicular, along.w);
  const glm::quat fromA = math::quatMultiply(a_->rotation, offsetToA_);
  const glm::quat fromB = math::quatMultiply(b_->rotation, offsetToB_);
  const glm::vec3 axis = xyz(localAxis_);
  const glm::quat qa = math::rotationBetween(math::rotateVector(fromA, axis), dir);
  const glm::quat qb = math::rotationBetween(math::rotateVector(fromB, axis), dir);
  // A percent of 0 takes A's proposal and 1 takes B's. Both already have the axis on the line, so
  // they differ by twist around it.
  destination_->rotation = glm::slerp(math::quatMultiply(qa, fromA), math::quatMultiply(qb, fromB), percent_);
}

std::string TwistConstraintNode::describe(const animation::Pose& source, const animation::Pose& target) const {
  std::ostringstream text;
  text << "Twist Constraint [A: " << operandName(a_, sizeof(math::Transform), source, target)
       << ", B: " << operandName(b_, sizeof(math::Transform), source, target) << ", %: " << percent_
       << " -> Dest: " << operandName(destination_, sizeof(math::Transform), source, target) << "]";
  return text.str();
}

}  // namespace runtime_rig
