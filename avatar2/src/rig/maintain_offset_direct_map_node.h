#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "core/math/transform.h"
#include "rig/rig_node.h"

namespace runtime_rig {

// Keeps the destination where it was at rest relative to the source: a whole transform
// (parent), a point in the source's frame (point-parent) or a rotation (orient).
template <typename Source, typename Destination>
class MaintainOffsetDirectMapNode final : public RigNode {
 public:
  using Offset = Destination;

  MaintainOffsetDirectMapNode(Destination* destination, const Source* source);
  void execute() override;
  std::string describe(const animation::Pose& source, const animation::Pose& target) const override;

  // The parent form without the position offset: the destination sits on the source.
  void dropPositionOffset();

 private:
  Destination* destination_;
  const Source* source_;
  Offset offset_;
};

using ParentConstraintNode = MaintainOffsetDirectMapNode<math::Transform, math::Transform>;
using PointParentConstraintNode = MaintainOffsetDirectMapNode<math::Transform, glm::vec4>;
using OrientConstraintNode = MaintainOffsetDirectMapNode<glm::quat, glm::quat>;

}  // namespace runtime_rig
