#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "animation/ik/simple_ik_solver.h"

namespace platform {
class Clock;
}

namespace animation {

struct IkJointIndices;

// Hangs the upper body under a tracked head: the neck turns part of the way from the
// chest toward the head, the hips keep their rest distance below the neck, and the body
// turns gradually toward where the head (and the hands) face. Fills the head and body
// frames the shoulder and limb solvers read.
class SimpleHeadSpineIkSolver final : public SimpleIkSolver {
 public:
  // The matrices must hold the rest pose; the clock times the hands' switch window.
  SimpleHeadSpineIkSolver(const IkJointIndices& joints, std::shared_ptr<const Hierarchy> hierarchy,
                          glm::mat4* characterMatrices, platform::Clock& clock);

  // Reads M(head) and the wrists' M; writes root, hips, neck and head, the spine's and the
  // chest's matrices and all four frames.
  void solve(std::vector<math::Transform>& pose, IkReferenceFrames& frames) override;

  bool handsInfluence = true;
  bool smoothFacing = true;
  bool adaptiveNeckBlend = true;
  bool neckBlend = true;
  float handsWeight = 0.5f;
  float facingRate = 0.1f;
  float handsSwitchRate = 0.05f;
  float maxHeadBodyYaw = 50.0f;
  float neckUpFactor = 0.85f;
  float neckDownFactor = 0.5f;
  float neckAngleFactor = 0.5f;
  float headJumpThreshold = 0.005f;
  float handsMinDistance = 0.05f;
  float handsMaxDistance = 0.4f;

  const glm::quat& bodyFacing() const { return bodyFacing_; }

 private:
  // The facing target with the hands' pull, and the turn rate it asks for.
  glm::vec3 handsTarget(const glm::vec3& facing, const glm::vec3& head, float& rate);
  glm::quat neckRotation(const glm::quat& head) const;

  std::int32_t rootJoint_ = -1;
  std::int32_t hipsJoint_ = -1;
  std::int32_t chestJoint_ = -1;
  std::int32_t neckJoint_ = -1;
  std::int32_t headJoint_ = -1;
  std::int32_t leftWristJoint_ = -1;
  std::int32_t rightWristJoint_ = -1;
  std::vector<std::int32_t> spineJoints_;
  glm::quat headRestInverse_{1, 0, 0, 0};
  glm::quat chestRestInverse_{1, 0, 0, 0};
  glm::quat hipsInRoot_{1, 0, 0, 0};
  glm::vec3 neckInHips_{0.0f};
  glm::vec3 neckInHead_{0.0f};
  glm::vec3 lastHeadPosition_{0.0f};
  glm::quat bodyFacing_{1, 0, 0, 0};
  platform::Clock* clock_;
  std::int64_t switchStart_;
  float switchWindow_ = 0.0f;
  bool handsInFront_ = true;
};

}  // namespace animation
