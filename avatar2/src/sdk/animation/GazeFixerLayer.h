#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "animation/NamedClipRef.h"
#include "animation/PoseMask.h"
#include "animation/layers/MixerLayer.h"
#include "sdk/animation/GazeClips.h"

namespace avatar {
class Entity;
}
namespace input {
class IInput;
}

namespace animation {

// With the runtime rig on and eye poses provided: adds the gaze fix-up clips of each eye
// at phases following its gaze percentage, attenuated by the lid and brow expression the
// pose already holds.
class GazeFixerLayer final : public MixerLayer {
 public:
  // Slots: look down, look left, look right, look up. Channels: eyes closed, lid
  // tightener, inner brow raiser, upper lid raiser, cheek raiser of that eye.
  struct EyeSlots {
    std::array<NamedClipRef, 4> clips;
    std::array<std::int32_t, 5> channels{-1, -1, -1, -1, -1};
  };

  GazeFixerLayer(const avatar::Entity* entity, std::int32_t order);
  ~GazeFixerLayer() override;

  void setGazePercentages(const GazePercentage& left, const GazePercentage& right);
  const std::array<EyeSlots, 2>& eyes() const { return eyes_; }
  const PoseMask& mask() const { return mask_; }
  // The closing of the lid from the pose: the lid tightener's and eyes-closed parts.
  static float eyelidClosure(const Pose& pose, const EyeSlots& eye);

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  void resolveClip(NamedClipRef& slot, const char* name, const std::shared_ptr<IAssetResolver>& resolver);
  void applyEye(std::size_t eye, const GazePercentage& gaze, Pose& out, PosePool& pool) const;

  bool runtimeRig_;
  const input::IInput* input_;
  const avatar::Entity* entity_;
  PoseMask mask_;
  std::array<EyeSlots, 2> eyes_;
  std::array<GazePercentage, 2> gaze_{};
};

}  // namespace animation
