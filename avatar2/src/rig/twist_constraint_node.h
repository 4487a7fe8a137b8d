#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "core/math/transform.h"
#include "rig/maintain_offset_direct_map_node.h"
#include "rig/rig_node.h"

namespace runtime_rig {

// Keeps the destination at its rest fraction along the line from A to B and blends the
// rotations the two ends propose for it, its axis along that line.
class TwistConstraintNode final : public RigNode {
 public:
  TwistConstraintNode(math::Transform* destination, const math::Transform* a, const math::Transform* b,
                      float percent);
  void execute() override;
  std::string describe(const animation::Pose& source, const animation::Pose& target) const override;

 private:
  math::Transform* destination_;
  const math::Transform* a_;
  const math::Transform* b_;
  float percent_;
  glm::quat offsetToA_;
  glm::quat offsetToB_;
  glm::vec4 localAxis_;
  float fraction_;
  PointParentConstraintNode followA_;
};

}  // namespace runtime_rig
