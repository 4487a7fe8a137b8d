/*
 * Advances a normalised phase through one clip and samples the clip at that phase. Blend mode,
 * clip rate and looping are cached from the clip, so they are read again whenever the reference is
 * replaced or resolved.
 */
#include "animation/layers/clip_layer.h"

#include <algorithm>
#include <cmath>

#include "animation/clip.h"
#include "animation/pose.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {

void ClipLayer::setClip(NamedClipRef reference) {
  clip_ = std::move(reference);
  phase_ = 0.0f;
  rate_ = 1.0f;
  refreshFromClip();
}

bool ClipLayer::setPhase(float phase) {
  if (!std::isfinite(phase)) {
    KYX_LOG_AS(logger::Level::Error, "ClipLayer", "Refusing a clip layer phase that is not finite");
    return false;
  }
  phase_ = phase;
  return true;
}

bool ClipLayer::setRate(float rate) {
  if (!std::isfinite(rate)) {
    KYX_LOG_AS(logger::Level::Error, "ClipLayer", "Refusing a clip layer rate that is not finite");
    return false;
  }
  rate_ = rate;
  return true;
}

void ClipLayer::refreshFromClip() {
  if (clip_.clip) {
    blendMode_ = clip_.clip->additive ? 0 : 1;
    clipRate_ = clip_.clip->inverseDuration();
    looping_ = clip_.clip->looping != 0;
  } else {
    // Without a clip the phase stands still, while blendMode_ keeps its last value.
    clipRate_ = 0.0f;
    looping_ = false;
  }
}

void ClipLayer::doStep(float dt) {
  // With an inverse duration of 0.5, rate 1 and dt 0.5 the phase moves by 0.25: from 0.9 a looping
  // clip wraps to 0.15, another stops at 1.
  const float next = phase_ + clipRate_ * rate_ * dt;
  if (!std::isfinite(next)) return;
  phase_ = looping_ ? next - std::floor(next) : std::clamp(next, 0.0f, 1.0f);
  // For a tiny negative next, the subtraction above can round up to exactly 1.
  if (phase_ >= 1.0f && looping_) phase_ = 0.0f;
}

void ClipLayer::doEvaluation(const PoseMask* mask, Pose& out, const Pose&, PosePool&) {
  if (!clip_.clip) {
    out.clearFlags();
    return;
  }
  clip_.clip->sample(phase_, out, mask);
}

void ClipLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  clip_.resolve(resolver);
  refreshFromClip();
}

}  // namespace animation
