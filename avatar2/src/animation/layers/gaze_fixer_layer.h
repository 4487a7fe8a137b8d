#pragma once

#include <array>
#include <cstdint>
#include <memory>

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

  // How the lid and brow channels attenuate the fix-up clips, by channel value.
  static constexpr Curve10 kEyesClosedCurve = {0.0f,   0.11f,  0.22f,  0.342f, 0.496f, 0.65f,
                                               0.804f, 0.958f, 1.0f,   1.0f,   1.0f};
  static constexpr Curve10 kInnerBrowCurve = {0.0f, 0.0f, 0.0f, 0.112499f, 0.449999f, 0.787499f,
                                              0.9f, 0.9f, 0.9f, 0.9f,      0.9f};
  static constexpr Curve10 kUpperLidCurve = {0.0f,     0.141667f, 0.2625f,  0.3625f, 0.43125f, 0.5f,
                                             0.56875f, 0.6375f,   0.70625f, 0.775f,  0.84375f};
  static constexpr Curve10 kOtherUpperLidCurve = {0.0f,      0.04375f,  0.080208f, 0.109375f, 0.120312f, 0.13125f,
                                                  0.142188f, 0.153126f, 0.164064f, 0.175002f, 0.18594f};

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
  void applyEye(std::size_t eye, const GazePercentage& gaze, Pose& out, PosePool& pool) const;

  bool runtimeRig_;
  const input::IInput* input_;
  const avatar::Entity* entity_;
  PoseMask mask_;
  std::array<EyeSlots, 2> eyes_;
  std::array<GazePercentage, 2> gaze_{};
};

}  // namespace animation
