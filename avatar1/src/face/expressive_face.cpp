/*
 * Combines five providers into one set of blend-shape weights. Each update gives the head pose to
 * the gaze, runs the providers in the order they were added and takes the maximum per unit. Host
 * input goes to single providers, except overrideWeights, which replaces the next result.
 */
#include "face/expressive_face.h"

#include <algorithm>

#include "face/blink_provider.h"
#include "face/gaze_provider.h"
#include "face/lip_sync_provider.h"
#include "face/micro_expression_provider.h"
#include "face/pupil_dilation_provider.h"

namespace kyxavatar {
namespace {

// The vector owns the provider; the raw pointer stays valid when the vector grows, because only
// the unique_ptr moves.
template <class Provider, class... Args>
Provider* add(std::vector<std::unique_ptr<BlendProvider>>& providers, Args&&... args) {
  auto provider = std::make_unique<Provider>(std::forward<Args>(args)...);
  Provider* raw = provider.get();
  providers.push_back(std::move(provider));
  return raw;
}

}  // namespace

ExpressiveFace::ExpressiveFace() {
  // This is also the update order: blink reads weights that micro-expressions and lip sync have
  // just made, while gaze runs after them, so what it hands to micro-expressions counts from the
  // next update. Lip sync gets its gaze last because the gaze does not exist earlier.
  microExpressions_ = add<MicroExpressionProvider>(providers_, library_);
  lipSync_ = add<LipSyncProvider>(providers_, library_);
  blink_ = add<BlinkProvider>(providers_, library_, *lipSync_, *microExpressions_);
  gaze_ = add<GazeProvider>(providers_, library_, *microExpressions_, *blink_);
  pupilDilation_ = add<PupilDilationProvider>(providers_, library_);
  lipSync_->setGaze(gaze_);
}

ExpressiveFace::~ExpressiveFace() = default;

const BlendShapeParams& ExpressiveFace::update(float elapsed, const QuantizedTransform& bodyPose) {
  gaze_->setHeadTransform(dequantizeTransform(bodyPose));
  combined_.fill(0);
  // Runs under an override too, so the providers' timers keep going.
  for (const std::unique_ptr<BlendProvider>& provider : providers_) mergeMax(combined_, provider->update(elapsed));
  if (!override_) {
    output_.count = kActionUnitCount;
    // 70 percent becomes 0.7; override weights skip this scaling.
    for (std::size_t i = 0; i < kActionUnitCount; ++i) output_.weights[i] = combined_[i] * 0.01f;
  }
  // An override lasts for one update.
  override_ = false;
  return output_;
}

void ExpressiveFace::setWorldTransform(const AvatarTransform& transform) {
  active_ = true;
  gaze_->setWorldTransform(transform);
  pupilDilation_->setWorldTransform(transform);
}

void ExpressiveFace::setVisemes(std::uint32_t count, const float* values) {
  active_ = true;
  lipSync_->setVisemes(count, values);
}

void ExpressiveFace::overrideWeights(std::uint32_t count, const float* weights) {
  active_ = true;
  override_ = true;
  // weights must hold at least as many values as the capped count.
  output_.count = std::min<std::uint32_t>(count, AVATAR_MAX_BLEND_SHAPE_WEIGHTS);
  std::copy_n(weights, output_.count, output_.weights);
}

void ExpressiveFace::setOnsetSpeed(float value) { lipSync_->setOnsetRate(value); }
void ExpressiveFace::setFalloffSpeed(float value) { lipSync_->setFalloffRate(value); }
void ExpressiveFace::setVisemeMultiplier(float value) { lipSync_->setMultiplier(value); }

}  // namespace kyxavatar
