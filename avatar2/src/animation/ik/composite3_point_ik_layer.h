#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "animation/ik/ik_joint_indices.h"
#include "animation/layers/composite_layer.h"

namespace avatar {
class Entity;
}
namespace animation {
class Hierarchy;
}

namespace animation_internal {

// A weight moving from `from` to `to` over `duration` seconds: 0 linear, 1 smoothstep;
// any other curve holds `from` until the end.
struct TargetWeightBlend {
  float value = 0.0f;
  float elapsed = 0.0f;
  float duration = 0.0f;
  float from = 0.0f;
  float to = 0.0f;
  std::int32_t curve = 1;

  // Starts a smoothstep blend from the current value; a duration of 0 or less jumps.
  void restart(float target, float seconds);
  // Advances and answers the value.
  float step(float dt);
};

// The upper body from the head and both hands of the entity's body tracking: a head and
// spine IK layer and an arm IK layer per side, each weighted by its own blend.
class Composite3PointIkLayer final : public animation::CompositeLayer {
 public:
  static constexpr std::int32_t kTargetCount = 3;  // head and spine, left arm, right arm

  Composite3PointIkLayer(const avatar::Entity* entity, std::int32_t order,
                         std::shared_ptr<const animation::Hierarchy> hierarchy, const animation::IkJointIndices& joints);

  // The index is checked by the caller (0 to 2).
  void setTargetWeight(std::int32_t index, float weight, float seconds);
  const std::array<std::shared_ptr<animation::MixerLayer>, kTargetCount>& children() const { return ik_; }

 protected:
  void doStep(float dt) override;

 private:
  void updateTargets();

  const avatar::Entity* entity_;
  std::array<TargetWeightBlend, kTargetCount> blends_{};
  std::array<std::shared_ptr<animation::MixerLayer>, kTargetCount> ik_;
};

}  // namespace animation_internal
