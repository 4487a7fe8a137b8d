#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "animation/ik/simple_ik_solver.h"

namespace animation {

struct IkJointIndices;

// Turns a clavicle toward where its wrist target pulls the upper arm, resisting each
// direction by its own amount.
class SimpleShoulderIkSolver final : public SimpleIkSolver {
 public:
  // side 0 left, 1 right. The matrices must hold the rest pose.
  SimpleShoulderIkSolver(const IkJointIndices& joints, std::shared_ptr<const Hierarchy> hierarchy,
                         glm::mat4* characterMatrices, std::int32_t side);

  // Reads M(wrist) and the body frame; refreshes M(shoulder) even while disabled.
  void solve(std::vector<math::Transform>& pose, IkReferenceFrames& frames) override;

  float elevationRange = 0.8f;
  float elevationResistance = 0.8f;
  float forwardResistance = 0.9f;
  float backwardResistance = 0.75f;
  float crossBodyResistance = 0.8f;

 private:
  std::int32_t shoulderJoint_ = -1;
  std::int32_t upperJoint_ = -1;
  std::int32_t wristJoint_ = -1;
  float clavicleLength_ = 0.0f;
  glm::vec3 upperRestPoint_{0.0f};
  glm::quat shoulderOffset_{1, 0, 0, 0};
};

}  // namespace animation
