#pragma once

#include <cstdint>
#include <memory>

#include "animation/layers/MixerLayer.h"

namespace avatar {
class Entity;
}
namespace skeletal_constraints {
class ConstraintSolver;
}

namespace animation {

class ControllerIkOffsets;

// Runs the avatar's skeletal constraints over the pose of the layers below it, once the
// avatar's assets carry constraint data; without data it contributes nothing.
class SkeletalConstraintSolverLayer final : public MixerLayer {
 public:
  // The entity is not needed until the layer reports solved targets to its owner.
  SkeletalConstraintSolverLayer(avatar::Entity* entity, std::int32_t order);
  ~SkeletalConstraintSolverLayer() override;

  std::uint8_t option = 0;
  std::shared_ptr<ControllerIkOffsets> controllerIkOffsets;

  bool hasSolverData() const;

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  std::unique_ptr<skeletal_constraints::ConstraintSolver> solver_;
  float stepTime_ = 0.0f;
};

}  // namespace animation
