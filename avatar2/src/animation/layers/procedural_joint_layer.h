#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "animation/pose_mask.h"
#include "animation/procedural_joint.h"
#include "animation/layers/mixer_layer.h"

namespace animation {

class Hierarchy;

// Computes the rig's procedural joints from the pose of the layers below it; its output
// holds only the joints they involve.
class ProceduralJointLayer final : public MixerLayer {
 public:
  explicit ProceduralJointLayer(std::int32_t order);
  ~ProceduralJointLayer() override;

  // Records of the definitions whose joints the hierarchy has, in definition order; the
  // mask is sized to the hierarchy and marks the joints they involve.
  void build(const ProceduralJointDefinitions& definitions, const Hierarchy& hierarchy);
  const std::vector<ProceduralJoint>& joints() const { return joints_; }
  // The joints the records involve.
  const std::vector<std::uint8_t>& inputMask() const { return mask_.jointMask; }
  const PoseMask& mask() const { return mask_; }
  // The layer, its records and its mask.
  void noteState(StepNotes& notes) const override;

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  std::vector<ProceduralJoint> joints_;
  // Kept when a resolution finds no definitions; unsized until one finds some.
  PoseMask mask_;
};

}  // namespace animation
