#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "animation/named_clip_ref.h"
#include "animation/pose_mask.h"

#include "animation/layers/composite_layer.h"
#include "animation/layers/viseme_layer.h"

namespace avatar {
class Entity;
}
namespace input {
class IInput;
}

namespace animation {

class AvatarVisemeLayer;
class BlinkLayer;
class ClipLayer;
class EyePoseProviderLayer;
class FacePoseProviderLayer;
class MoodLayer;

// The face layer's viseme layer: its clip names in the viseme order and its filter.
struct VisemeDefaults {
  std::array<std::string, VisemeLayer::kVisemeCount> clipNames;
  DefaultVisemeFilter::Settings filter{1.0f, 40.0f, 30.0f};
};

// The face's gaze: clips looking up, down, and each eye left and right, with the limits
// of the gaze in degrees.
struct FaceLayerSettings {
  std::array<NamedClipRef, 6> gazeClips;
  float upLimit = 0.0f;
  float downLimit = 0.0f;
  float horizontalLimit = 0.0f;
};

// The weights of the six gaze clips (settings order) from the legacy eye angles in
// degrees (left yaw, left pitch, right yaw, right pitch; positive left and up) and the
// limits: each clip reaches 1 at its limit, and a limit of 0 gives 1.
std::array<float, 6> gazeClipWeights(const std::array<float, 4>& eyeAngles, float upLimit, float downLimit,
                                     float horizontalLimit);

// An avatar's face: its mood, blinks, gaze clips, lip sync and the host's face and eye
// poses as child layers, whose weights it switches each step from what the entity's
// tracking provides; with the runtime rig on it writes only the face joints and channels.
class FaceLayer final : public CompositeLayer {
 public:
  static constexpr std::int32_t kFacePoseOrder = 10;
  static constexpr std::int32_t kGazeClipOrder = 20;
  static constexpr std::int32_t kEyePoseOrder = 30;
  static constexpr std::int32_t kGazeRetargetingOrder = 35;
  static constexpr std::int32_t kBlinkOrder = 40;
  static constexpr std::int32_t kVisemeOrder = 50;

  // The mood layer may be empty; without viseme clips there is no viseme layer. Blink
  // clips without a name make no layer but keep their place in the order.
  FaceLayer(const avatar::Entity* entity, std::int32_t order, std::shared_ptr<MoodLayer> mood,
            std::vector<NamedClipRef> blinkClips, FaceLayerSettings settings, const VisemeDefaults* visemes);
  ~FaceLayer() override;

  const std::shared_ptr<MoodLayer>& moodLayer() const { return mood_; }
  const std::vector<NamedClipRef>& blinkClips() const { return blinkClips_; }
  const FaceLayerSettings& settings() const { return settings_; }
  const std::shared_ptr<FacePoseProviderLayer>& facePoseLayer() const { return facePose_; }
  const std::shared_ptr<EyePoseProviderLayer>& eyePoseLayer() const { return eyePose_; }
  const std::vector<std::shared_ptr<BlinkLayer>>& blinkLayers() const { return blinks_; }
  const std::shared_ptr<AvatarVisemeLayer>& visemeLayer() const { return visemes_; }
  const std::array<std::shared_ptr<ClipLayer>, 6>& gazeClipLayers() const { return gazeClips_; }
  bool runtimeRig() const { return runtimeRig_; }
  bool maskReady() const { return maskReady_; }
  const PoseMask& faceMask() const { return faceMask_; }
  // The fields a frame reads, its list of blink layers and the entity's input.
  void noteState(StepNotes& notes) const override;

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  void driveGazeFromLegacyAngles();

  const input::IInput* input_;
  std::shared_ptr<FacePoseProviderLayer> facePose_;
  std::shared_ptr<EyePoseProviderLayer> eyePose_;
  std::shared_ptr<MoodLayer> mood_;
  std::vector<std::shared_ptr<BlinkLayer>> blinks_;
  std::shared_ptr<AvatarVisemeLayer> visemes_;
  std::array<std::shared_ptr<ClipLayer>, 6> gazeClips_;
  const avatar::Entity* entity_;
  float upLimit_;
  float downLimit_;
  float horizontalLimit_;
  bool runtimeRig_ = false;
  bool maskReady_ = false;
  PoseMask faceMask_;
  // What the layer was made with, last: a frame reads none of it, and its notes end
  // before it.
  std::vector<NamedClipRef> blinkClips_;
  FaceLayerSettings settings_;
};

}  // namespace animation
