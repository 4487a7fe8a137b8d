#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "rig/rig_node.h"

namespace runtime_rig {

// Turns the destination so that its X axis points from the start at the target and its
// Z axis leans toward the hint; the identity when the three are in line.
class AimConstraintNode final : public RigNode {
 public:
  AimConstraintNode(glm::quat* destination, const glm::vec4* start, const glm::vec4* target, const glm::vec4* hint)
      : destination_(destination), start_(start), target_(target), hint_(hint) {}
  void execute() override;
  std::string describe(const animation::Pose& source, const animation::Pose& target) const override;

 private:
  glm::quat* destination_;
  const glm::vec4* start_;
  const glm::vec4* target_;
  const glm::vec4* hint_;
};

}  // namespace runtime_rig
