#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "animation/named_clip_ref.h"
#include "animation/pose_mask.h"
#include "animation/layers/mixer_layer.h"
#include "animation/service/gaze_clips.h"

namespace avatar {
class Entity;
}
namespace input {
class IInput;
}

namespace animation {

class EyePoseProviderLayer;
class Hierarchy;

// Float-channel indices of one lid part: open extra, close, lower-lid close.
struct LidChannelTriple {
  std::int32_t openExtra = -1;
  std::int32_t close = -1;
  std::int32_t lowerLidClose = -1;
};

// With the runtime rig off and eye poses provided: adds each eye's retargeting clips at
// phases following its gaze percentage, attenuated by the lid blendshapes, and keeps
// each pair of closing lid channels from summing above 1.
class GazeRetargetingLayer final : public MixerLayer {
 public:
  // Slots: look inward, look outward, look up, look down.
  struct EyeSlots {
    std::array<NamedClipRef, 4> clips;
    std::vector<LidChannelTriple> lids;
  };

  // The eye pose layer, when given, is the source of the gaze percentages; it must
  // outlive this layer.
  GazeRetargetingLayer(const avatar::Entity* entity, const EyePoseProviderLayer* eyePoses, std::int32_t order);
  ~GazeRetargetingLayer() override;

  void setGazePercentages(const GazePercentage& left, const GazePercentage& right);
  const std::array<EyeSlots, 2>& eyes() const { return eyes_; }
  const PoseMask& mask() const { return mask_; }
  // The layer and its mask.
  void noteState(StepNotes& notes) const override;

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  void addLidTriple(EyeSlots& eye, const Hierarchy& hierarchy, std::string_view prefix, std::string_view part);
  void applyEye(std::size_t eye, const GazePercentage& gaze, Pose& out, PosePool& pool) const;

  const input::IInput* input_;
  const avatar::Entity* entity_;
  const EyePoseProviderLayer* eyePoses_;
  PoseMask mask_;
  std::array<EyeSlots, 2> eyes_;
  std::array<GazePercentage, 2> gaze_{};
  bool runtimeRig_;
};

}  // namespace animation
