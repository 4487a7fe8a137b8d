#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "animation/pose.h"
#include "animation/ik/ik_joint_indices.h"
#include "animation/ik/simple_head_spine_ik_solver.h"
#include "animation/ik/simple_limb_ik_solver.h"
#include "animation/ik/simple_shoulder_ik_solver.h"
#include "animation/layers/mixer_layer.h"
#include "core/math/transform.h"

namespace avatar {
class Entity;
}

namespace animation {

// Poses joints of one hierarchy toward three targets in character space: the head, the
// left and the right hand. The joint indices must be valid for the hierarchy.
class IkLayer : public MixerLayer {
 public:
  struct Effector {
    std::int32_t joint;
    std::int32_t targetJoint;
    glm::mat4 offset{1.0f};
  };

  IkLayer(std::int32_t order, std::shared_ptr<const Hierarchy> hierarchy, const IkJointIndices& joints);

  // Head, left hand, right hand: where the tracker-target joints go.
  void setTargets(const math::Transform& head, const math::Transform& leftHand, const math::Transform& rightHand);
  const std::array<math::Transform, 3>& targets() const { return targets_; }

 protected:
  void doStep(float) override {}
  void doResolveAssets(const std::shared_ptr<IAssetResolver>&) override {}
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;

  // Each effector joint's matrix from its target.
  void placeEffector(std::size_t index);
  // out: rest transforms with the given joints set, no channel set.
  void startFromRest(Pose& out, const std::vector<std::uint8_t>& jointMask) const;

  std::shared_ptr<const Hierarchy> hierarchy_;
  std::array<math::Transform, 3> targets_;
  std::vector<glm::mat4> characterMatrices_;
  std::array<Effector, 3> effectors_;
};

// One shoulder and arm, hung from the spine the layers below produced.
class ArmIkLayer final : public IkLayer {
 public:
  // side 0 left, 1 right.
  ArmIkLayer(std::int32_t order, std::shared_ptr<const Hierarchy> hierarchy, const IkJointIndices& joints,
             std::int32_t side);

 protected:
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;

 private:
  std::optional<SimpleShoulderIkSolver> shoulderSolver_;
  std::optional<SimpleLimbIkSolver> limbSolver_;
  Pose workPose_;
  std::vector<std::int32_t> chain_;
  glm::quat restBodyOffset_{1, 0, 0, 0};
  std::int32_t chestJoint_;
  std::size_t effectorIndex_;
};

// Root, hips, spine, chest, neck and head under the tracked head.
class HeadSpineIkLayer final : public IkLayer {
 public:
  HeadSpineIkLayer(std::int32_t order, std::shared_ptr<const Hierarchy> hierarchy, const IkJointIndices& joints);
  SimpleHeadSpineIkSolver& solver() { return *headSpineSolver_; }

 protected:
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;

 private:
  std::optional<SimpleHeadSpineIkSolver> headSpineSolver_;
  std::vector<std::uint8_t> jointMask_;
};

// Head, spine, both shoulders and both arms from the rest pose every frame; its leg
// solvers are made but switched off.
class SimpleThreePointIk : public IkLayer {
 public:
  SimpleThreePointIk(std::int32_t order, std::shared_ptr<const Hierarchy> hierarchy, const IkJointIndices& joints);

 protected:
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;

 private:
  IkReferenceFrames frames_;
  std::optional<SimpleHeadSpineIkSolver> headSpineSolver_;
  std::optional<SimpleShoulderIkSolver> leftShoulderSolver_;
  std::optional<SimpleShoulderIkSolver> rightShoulderSolver_;
  std::optional<SimpleLimbIkSolver> leftArmSolver_;
  std::optional<SimpleLimbIkSolver> rightArmSolver_;
  std::optional<SimpleLimbIkSolver> leftLegSolver_;
  std::optional<SimpleLimbIkSolver> rightLegSolver_;
  std::vector<std::uint8_t> jointMask_;
};

// The head, left-hand and right-hand targets from the entity's body tracking, each turned
// half a turn about +Y; a hand whose controller is not active is the identity. None
// while the entity is gone or has no tracking data.
std::optional<std::array<math::Transform, 3>> trackedIkTargets(const avatar::Entity* entity);

// The three-point layer fed each step from its entity's tracking data.
class SimpleAvatarIkLayer final : public SimpleThreePointIk {
 public:
  SimpleAvatarIkLayer(std::int32_t order, std::shared_ptr<const Hierarchy> hierarchy, const IkJointIndices& joints,
                      const avatar::Entity* entity)
      : SimpleThreePointIk(order, std::move(hierarchy), joints), entity_(entity) {}

 protected:
  void doStep(float dt) override;

 private:
  const avatar::Entity* entity_;
};

}  // namespace animation
