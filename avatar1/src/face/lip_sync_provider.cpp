#include "face/lip_sync_provider.h"

#include <algorithm>

namespace kyxavatar {
namespace {

constexpr std::size_t kFirstVisemePreset = 15;

}  // namespace

void LipSyncProvider::setVisemes(std::uint32_t count, const float* values) {
  const std::uint32_t host = std::max<std::uint32_t>(count, 1);
  const std::uint32_t n = std::min<std::uint32_t>(host - 1, kVisemeCount);
  count_ = static_cast<std::int32_t>(n);
  for (std::uint32_t i = 0; i < kVisemeCount; ++i) raw_[i] = i < n ? values[i + 1] : 0.0f;
}

const ActionUnitWeights& LipSyncProvider::update(float dt) {
  output_.fill(0);
  const auto n = static_cast<std::size_t>(count_);
  std::array<float, kVisemeCount> shaped{};
  for (std::size_t i = 0; i < n; ++i) {
    const float v = std::clamp(raw_[i] * multiplier_, 0.0f, 1.0f);
    shaped[i] = i + 1 < n ? SampleCurve(2, v) : v;
  }
  const float gazeDown = gaze_ != nullptr ? gaze_->weight(9) : 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const ActionUnitWeights& preset = library_.presets[kFirstVisemePreset + i];
    const bool last = i + 1 == n;
    for (std::size_t j = 0; j < kActionUnitCount; ++j) {
      const float target = preset[j] * shaped[i];
      const float previous = preset[j] * previousShaped_[i];
      const float current = state_[i][j];
      const bool slowIndex = last && (j == 0 || j == 1 || j == 3);
      float rate = slowIndex ? 12.0f : onsetRate_;
      const float slowRate = slowIndex ? 6.0f : falloffRate_;
      if (target <= current) rate = slowRate;
      float value = firstOrderLag(current, previous, target, rate * dt);
      if (j == 6) value *= 1 - gazeDown / 70 * 0.6f;
      state_[i][j] = value;
      output_[j] = std::max(output_[j], value);
    }
  }
  std::copy_n(shaped.begin(), n, previousShaped_.begin());
  return output_;
}

}  // namespace kyxavatar
