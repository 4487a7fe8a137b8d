#pragma once

#include "animation/named_clip_ref.h"
#include "animation/layers/mixer_layer.h"

namespace animation {

// Plays one clip at a normalised phase, wrapping when the clip loops.
class ClipLayer : public MixerLayer {
 public:
  explicit ClipLayer(std::int32_t order) : MixerLayer(order, 1) {}

  // Phase 0, rate 1, then blend mode, clip rate and looping from the clip.
  void setClip(NamedClipRef reference);
  // Non-finite values are refused (false) and leave the layer as it was.
  bool setPhase(float phase);
  bool setRate(float rate);

  const NamedClipRef& clip() const { return clip_; }
  float phase() const { return phase_; }
  float rate() const { return rate_; }
  float clipRate() const { return clipRate_; }
  bool looping() const { return looping_; }

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  void refreshFromClip();

  NamedClipRef clip_;
  float phase_ = 0.0f;
  float rate_ = 1.0f;
  float clipRate_ = 0.0f;
  bool looping_ = false;
};

}  // namespace animation
