#pragma once

#include "face/blend_provider.h"

namespace kyxavatar {

// Small random expressions now and then, and the brow layers of looking up or down.
class MicroExpressionProvider final : public BlendProvider {
 public:
  explicit MicroExpressionProvider(const ExpressionLibrary& library) : BlendProvider(library) {}

  const ActionUnitWeights& update(float elapsed) override;
  // From the gaze after each of its updates: its mode and a vertical value in -1..1.
  void gazeInput(std::int32_t mode, float vertical);
  std::int32_t currentPreset() const { return current_; }
  std::int32_t targetPreset() const { return target_; }

 private:
  void pickTarget();

  ActionUnitWeights upward_{};
  ActionUnitWeights downward_{};
  std::int32_t current_ = 0;
  std::int32_t target_ = 0;
  float transitionTime_ = 0;
  float transitionDuration_ = 0;
  std::int32_t lastGazeMode_ = 0;
  float olderInput_ = 0;
  float currentInput_ = 0;
  float pickTimer_ = 0;
  float runningTime_ = 0;
  float lastElapsed_ = 1.0f / 60;
};

}  // namespace kyxavatar
