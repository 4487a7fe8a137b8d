/*
 * Works the weights out once so that apply only multiplies and adds: build lays the taps out as
 * one block, row after row, and points each phase at its row, so the phases hold until the next
 * build.
 */
#include "rendering/synthesis/resampling_table.h"

#include <cmath>
#include <numbers>

namespace kyxa {

bool ResamplingTable::build(std::uint64_t inputLength, std::uint64_t outputCount, float ratio, std::uint64_t taps,
                            float cutoff) {
  // Written as !(ratio > 0) so that NaN fails as well; the division keeps outputCount * taps from
  // wrapping.
  if (!(ratio > 0.0f) || (taps && outputCount > UINT64_MAX / taps)) return false;
  if (!taps_.resize(outputCount * taps) || !phases_.resize(outputCount)) return false;
  inputLength_ = inputLength;
  outputCount_ = outputCount;
  ratio_ = ratio;
  const float fc = ratio < 1.0f ? cutoff * ratio : cutoff;
  const float twoPi = 2.0f * std::numbers::pi_v<float>;
  const float half = float(taps) / 2.0f;
  float p = 0.0f;
  for (std::uint64_t m = 0; m < outputCount; ++m, p += 1.0f / ratio) {
    Tap* row = taps_.data() + m * taps;
    for (std::uint64_t k = 0; k < taps; ++k) {
      // With 4 taps and p = 2 the row covers inputs 0 to 3; the window is 0 at d = -2 and 1 at d =
      // 0, where the weight is 2 fc.
      const float i = std::floor(p - half + float(k));
      const float d = i - p;
      const float window = 0.5f - 0.5f * std::cos(twoPi * (d / float(taps) + 0.5f));
      const float x = twoPi * fc * d;
      const float sinc = x == 0.0f ? 1.0f : std::sin(x) / x;
      const bool inside = i >= 0.0f && i <= float(inputLength) - 1.0f;
      row[k] = inside ? Tap{std::uint64_t(i), 2.0f * fc * window * sinc} : Tap{0, 0.0f};
    }
    phases_[m] = {row, taps};
  }
  return true;
}

void ResamplingTable::apply(const float* in, float* out) const {
  for (std::uint64_t m = 0; m < outputCount_; ++m) {
    const Phase& phase = phases_[m];
    float sum = 0.0f;
    for (std::uint64_t k = 0; k < phase.count; ++k) sum += in[phase.first[k].index] * phase.first[k].weight;
    out[m] = sum;
  }
}

}  // namespace kyxa
