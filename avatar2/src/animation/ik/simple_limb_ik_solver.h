#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "animation/ik/simple_ik_solver.h"

namespace animation {

struct IkJointIndices;

// Two-bone solver of an arm or a leg, with soft reach, a pole target and the twist
// spread over the twist joints.
class SimpleLimbIkSolver final : public SimpleIkSolver {
 public:
  // side 0 left, 1 right; limbType 0 arm, 1 leg. The matrices must hold the rest pose.
  SimpleLimbIkSolver(const IkJointIndices& joints, std::shared_ptr<const Hierarchy> hierarchy,
                     glm::mat4* characterMatrices, std::int32_t side, std::int32_t limbType);

  // Arm: M(end) holds the wanted hand; leg: the foot stays under its rest place on the
  // floor. Degenerate input leaves the joints as they are.
  void solve(std::vector<math::Transform>& pose, IkReferenceFrames& frames) override;

  bool twistDistribution = true;
  bool elbowHint = true;
  bool separateLowerLength = true;
  bool softReach = true;
  bool clampReach = true;
  float softness = 5.0f;
  bool stretchySoft = true;
  float compressRatio = 0.0f;
  float stretchRatio = 1.0f;
  float maxReachFactor = 1.5f;
  float lengthScale = 1.0f;
  float hintBlend = 0.4f;
  std::int32_t limbType;

  float upperLength() const { return upperLength_; }
  float lowerLength() const { return lowerLength_; }

 private:
  void initFromRestPose(const IkJointIndices& joints);
  glm::vec3 computePoleTarget(const IkReferenceFrames& frames);
  void solveTwoBone(std::vector<math::Transform>& pose, const glm::vec3& pole, const glm::vec3& d, float dist,
                    float up, float lo);
  void distributeTwist(std::vector<math::Transform>& pose);
  // Each twist joint turns by its share of the angle about the bone; one with a rest
  // rotation is placed along the bone from origin.
  void twistJoints(std::vector<math::Transform>& pose, const std::vector<std::int32_t>& twists,
                   const std::vector<float>& ratios, const std::vector<glm::quat>& rest, const std::vector<bool>& active,
                   float angle, const glm::quat& frame, const glm::vec3& origin, const glm::quat& placement,
                   ParentInverse& parentInverse);
  // updateLocalTransform through a shared parent inverse.
  void updateLocal(std::vector<math::Transform>& pose, std::int32_t joint, ParentInverse& parentInverse);

  std::int32_t upper_ = -1;
  std::int32_t lower_ = -1;
  std::int32_t end_ = -1;
  std::int32_t lowerPart_ = -1;
  std::int32_t endPart_ = -1;
  std::vector<std::int32_t> upperTwists_;
  std::vector<std::int32_t> lowerTwists_;
  bool offsetsActive_ = false;
  float upperLength_ = 0.0f;
  float lowerLengthInUse_ = 0.0f;
  float lowerLength_ = 0.0f;
  glm::vec3 bodyHintBase_{0.0f};
  glm::vec3 handHintPoint_{0.0f};
  glm::vec3 legEndOffset_{0.0f};
  glm::quat solvedUpperRotation_{1, 0, 0, 0};
  glm::quat solvedLowerRotation_{1, 0, 0, 0};
  glm::quat upperOffset_{1, 0, 0, 0};
  glm::quat lowerOffset_{1, 0, 0, 0};
  glm::quat upperFrameInParent_{1, 0, 0, 0};
  glm::quat lowerFrameInEnd_{1, 0, 0, 0};
  std::vector<float> upperTwistRatios_;
  std::vector<glm::quat> upperTwistRest_;
  std::vector<bool> upperTwistRestActive_;
  std::vector<float> lowerTwistRatios_;
  std::vector<glm::quat> lowerTwistRest_;
  std::vector<bool> lowerTwistRestActive_;
  // The inverse of the lower joint's solved matrix, shared by its children.
  ParentInverse lowerInverse_;
  std::int32_t chestJoint_ = -1;
  std::int32_t hipsJoint_ = -1;
};

}  // namespace animation
