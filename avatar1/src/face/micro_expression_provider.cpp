#include "face/micro_expression_provider.h"

#include <algorithm>
#include <cmath>

#include "face/random_range.h"

namespace kyxavatar {
namespace {

constexpr float kPickInterval = 1.5f;
constexpr float kPresetScale = 0.6f;
constexpr std::size_t kUpwardPreset = 6, kDownwardPreset = 7;

}  // namespace

void MicroExpressionProvider::pickTarget() {
  const float u = RandomRange(0, 1);
  if (u > 0.2f) return;
  if (u < 0.05f)
    target_ = 5;
  else
    target_ = std::clamp(static_cast<std::int32_t>(std::round(RandomRange(-0.5f, 7.49f))), 0, 7);
  transitionTime_ = 0;
  transitionDuration_ = GaussianRandom(0.5f, 0.1f, true);
}

const ActionUnitWeights& MicroExpressionProvider::update(float dt) {
  lastElapsed_ = dt;
  pickTimer_ += dt;
  runningTime_ += dt;
  if (pickTimer_ > kPickInterval) {
    pickTimer_ = 0;
    if (current_ == target_) pickTarget();
  }
  output_.fill(0);
  if (current_ != target_) {
    transitionTime_ += dt;
    if (transitionTime_ > transitionDuration_) current_ = target_;
  }
  const auto& presets = library_.presets;
  const ActionUnitWeights a = scaled(presets[static_cast<std::size_t>(target_)], kPresetScale);
  if (current_ == target_) {
    output_ = a;
  } else {
    const ActionUnitWeights b = scaled(presets[static_cast<std::size_t>(current_)], kPresetScale);
    const float f = std::clamp(SampleCurve(0, transitionTime_ / transitionDuration_), 0.0f, 1.0f);
    for (std::size_t j = 0; j < kActionUnitCount; ++j) output_[j] = b[j] + (a[j] - b[j]) * f;
  }
  mergeMax(output_, upward_);
  mergeMax(output_, downward_);
  return output_;
}

void MicroExpressionProvider::gazeInput(std::int32_t mode, float g) {
  if (current_ == target_ && mode != lastGazeMode_) {
    pickTarget();
    lastGazeMode_ = mode;
  }
  if (std::fabs(g - olderInput_) >= 0.2f) {
    olderInput_ = currentInput_;
    currentInput_ = g;
  } else {
    g = currentInput_;
  }
  const auto& presets = library_.presets;
  const float a = SampleCurve(1, std::max(g, 0.0f));
  const float b = SampleCurve(1, std::fabs(std::min(g, 0.0f)));
  for (std::size_t j = 0; j < kActionUnitCount; ++j) {
    upward_[j] += lastElapsed_ * 10 * (presets[kUpwardPreset][j] * a - upward_[j]);
    downward_[j] += lastElapsed_ * 10 * (presets[kDownwardPreset][j] * b - downward_[j]);
  }
}

}  // namespace kyxavatar
