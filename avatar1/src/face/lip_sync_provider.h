#pragma once

#include "face/blend_provider.h"

namespace kyxavatar {

// Moves the mouth towards the presets of the host's visemes through first-order lags.
class LipSyncProvider final : public BlendProvider {
 public:
  static constexpr std::size_t kVisemeCount = 15;

  explicit LipSyncProvider(const ExpressionLibrary& library) : BlendProvider(library) {}

  const ActionUnitWeights& update(float elapsed) override;
  // The host's values after the first, at most 15; a count of 0 acts as 1.
  void setVisemes(std::uint32_t count, const float* values);
  void setGaze(const BlendProvider* gaze) { gaze_ = gaze; }
  void setOnsetRate(float rate) { onsetRate_ = rate; }
  void setFalloffRate(float rate) { falloffRate_ = rate; }
  void setMultiplier(float multiplier) { multiplier_ = multiplier; }
  std::int32_t count() const { return count_; }

 private:
  const BlendProvider* gaze_ = nullptr;
  std::int32_t count_ = kVisemeCount;
  std::array<float, kVisemeCount> raw_{};
  std::array<float, kVisemeCount> previousShaped_{};
  std::array<ActionUnitWeights, kVisemeCount> state_{};
  float onsetRate_ = 24;
  float falloffRate_ = 12;
  float multiplier_ = 1.5f;
};

}  // namespace kyxavatar
