#include "rig/aim_constraint_node.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "rig/rig_rotations.h"

namespace runtime_rig {

void AimConstraintNode::execute() {
  const glm::vec3 a = xyz(*hint_ - *start_);
  const glm::vec3 b = xyz(*target_ - *start_);
  const glm::vec3 c = glm::cross(a, b);
  constexpr float kInLine = 0.00001f;
  if (std::abs(c.x) <= kInLine && std::abs(c.y) <= kInLine && std::abs(c.z) <= kInLine) {
    *destination_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  *destination_ = aimRotation(b, a);
}

std::string AimConstraintNode::describe(const animation::Pose& source, const animation::Pose& target) const {
  return "Aim Constraint [Start: " + operandName(start_, 16, source, target) +
         ", Target: " + operandName(target_, 16, source, target) +
         ", zHint: " + operandName(hint_, 16, source, target) +
         " -> Dest: " + operandName(destination_, 16, source, target) + "]";
}

}  // namespace runtime_rig
