/*
 * Adjusts a direct-sound histogram that has already been filled, either by plain band gains or by
 * mixing in a second response. The mix works on the summary values first and then on the bins,
 * because an empty histogram is filled at the position given by the already mixed path length.
 */
#include <cmath>

#include "propagation/direct_response.h"
#include "propagation/direct_sound_paths.h"

namespace kyxa {

// Only the four band energies of a bin change, not its coefficients. The caller must keep bins
// within binCount, as the loop does not check it.
void scaleBandEnergies(DirectResponse& response, const float gains[4], std::uint32_t bins) {
  if (!response.data) return;
  for (std::uint32_t i = 0; i < bins; ++i) {
    float* bin = response.bin(i);
    for (int b = 0; b < 4; ++b) bin[b] *= gains[b];
  }
}

void blendWithSecond(DirectResponse& response, const DirectResponse& second, const float gains[4],
                     float binsPerLength) {
  const float g = (gains[0] + gains[1] + gains[2] + gains[3]) * 0.25f;
  // A g of 1 keeps value and 0 gives other: lengths 10 and 20 with g 0.25 mix to 17.5.
  auto mix = [g](float value, float other) { return other + g * (value - other); };
  response.spare[0] = mix(response.spare[0], second.spare[0]);
  response.spare[1] = mix(response.spare[1], second.spare[1]);
  response.minimumPathLength = mix(response.minimumPathLength, second.minimumPathLength);
  response.minimumDelay = mix(response.minimumDelay, second.minimumDelay);
  response.dopplerRatio = mix(response.dopplerRatio, second.dopplerRatio);
  response.flags |= DirectResponse::kAroundObstacles;
  response.singlePath = 0;
  if (!response.data || response.binCount == 0) return;

  // The second response's band energies and energy-weighted mean SH distribution.
  float energy2[4] = {0, 0, 0, 0};
  float mean[16][4] = {};
  for (std::uint32_t i = 0; i < second.binCount && second.data; ++i) {
    const float* bin = second.bin(i);
    for (int b = 0; b < 4; ++b) {
      energy2[b] += bin[b];
      for (int k = 0; k < 16; ++k) mean[k][b] += bin[b] * bin[4 + 4 * k + b];
    }
  }
  for (int b = 0; b < 4; ++b) {
    // A band with almost no energy gets a zero mean instead of a division by nearly zero.
    const float r = energy2[b] < 1e-15f ? 0.0f : 1.0f / energy2[b];
    for (int k = 0; k < 16; ++k) mean[k][b] *= r;
  }
  float total = 0.0f;
  for (std::uint32_t i = 0; i < response.binCount; ++i) {
    const float* bin = response.bin(i);
    total += bin[0] + bin[1] + bin[2] + bin[3];
  }
  float weight[4];
  for (int b = 0; b < 4; ++b) weight[b] = gains[b] * gains[b];
  auto blendBin = [&](float* bin, float share) {
    for (int b = 0; b < 4; ++b) {
      // The shares add up to 1, so the second response's energy is spread in the shape of the
      // first. With energy2 8, share 0.25 and weight 0.25, a bin of 6 becomes 2 + 0.25 * (6 - 2) =
      // 3.
      const float moved = share * energy2[b];
      bin[b] = moved + weight[b] * (bin[b] - moved);
      for (int k = 0; k < 16; ++k) {
        float& value = bin[4 + 4 * k + b];
        value = mean[k][b] + weight[b] * (value - mean[k][b]);
      }
    }
  };
  // Without energy there is no shape to follow and total cannot be a divisor, so one bin takes the
  // whole share.
  if (total <= 1e-15f) {
    const float position = response.minimumPathLength * binsPerLength;
    const std::uint32_t last = response.binCount - 1;
    const std::uint32_t j = position > 0.0f ? (position < float(last) ? std::uint32_t(position) : last) : 0;
    blendBin(response.bin(j), 1.0f);
    return;
  }
  for (std::uint32_t i = 0; i < response.binCount; ++i) {
    float* bin = response.bin(i);
    blendBin(bin, (bin[0] + bin[1] + bin[2] + bin[3]) / total);
  }
}

}  // namespace kyxa
