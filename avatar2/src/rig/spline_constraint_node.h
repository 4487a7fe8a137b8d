#pragma once

#include <glm/vec4.hpp>

#include "core/math/transform.h"
#include "rig/rig_node.h"

namespace runtime_rig {

// Places the destination at a fraction of a cubic curve from the start to the end joint,
// with tangents along the joints' tangent axes, its axis along the curve.
class SplineConstraintNode final : public RigNode {
 public:
  SplineConstraintNode(math::Transform* destination, const math::Transform* start, const math::Transform* end,
                       float position, const glm::vec4& tangentAxis, float tangentLengthFactor, bool stable720);
  void execute() override;
  std::string describe(const animation::Pose& source, const animation::Pose& target) const override;

 private:
  const math::Transform* start_;
  const math::Transform* end_;
  math::Transform* destination_;
  float position_;
  glm::vec4 tangentAxis_;
  float tangentLength_;
  bool stable720_;
};

}  // namespace runtime_rig
