#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "core/math/transform.h"
#include "rig/rig_node.h"

namespace runtime_rig {

// Places the mid joint of a two-segment limb between a start and a goal, bending toward
// the pole, and turns the start rotation onto the new upper segment. Lengths and the mid
// joint's rotation offset are measured at construction from the end joint's transform.
class TwoJointIKConstraintNode final : public RigNode {
 public:
  TwoJointIKConstraintNode(const glm::vec4* startPosition, glm::quat* startRotation, math::Transform* mid,
                           const math::Transform& end, const glm::vec4* goal, const glm::vec4* pole);
  void execute() override;
  std::string describe(const animation::Pose& source, const animation::Pose& target) const override;

  // False when a segment has no length: the command then writes nothing.
  bool isSolvable() const { return solvable_; }

 private:
  void initialize(const math::Transform& end);

  const glm::vec4* startPosition_;
  glm::quat* startRotation_;
  math::Transform* mid_;
  const glm::vec4* goal_;
  const glm::vec4* pole_;
  glm::vec4 localUpperDirection_{0.0f};
  glm::quat midRotationOffset_{1.0f, 0.0f, 0.0f, 0.0f};
  float lengthDifference_ = 0.0f;
  float upperLength_ = 0.0f;
  float reach_ = 0.0f;
  bool solvable_ = false;
};

}  // namespace runtime_rig
