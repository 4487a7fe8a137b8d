/*
 * Feeds synthetic energy histograms to kyxa::estimateLateReverb and checks the times, energies and
 * directions it derives. Most of the tests build their bins with one helper whose decay times are
 * known in advance, so the expected result follows from the input. The edge cases are energy that
 * never falls and too few bins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rendering/late_reverb_estimate.h"

namespace {

constexpr float kBinsPerSecond = 100.0f;

// Bins whose energy in band b falls 60 dB per times[b] seconds, from bin `first` on,
// coming from +x (W and X components only).
std::vector<kyxa::ReverbHistogramBin> decayingBins(const float times[4], std::uint64_t count, std::uint64_t first = 0) {
  std::vector<kyxa::ReverbHistogramBin> bins(count);
  for (std::uint64_t k = 0; k < count; ++k) {
    for (int b = 0; b < 4; ++b) {
      const float t = float(k) / kBinsPerSecond;
      // ln(1e6) is 60 dB of energy: with a time of 0.4 s, bin 40 holds 1e-6. Time counts from bin
      // 0 even when the first bins are silent, so the first audible bin starts below 1.
      const float energy = k < first ? 0.0f : std::exp(-std::log(1e6f) * t / times[b]);
      bins[k][0][b] = energy;
      bins[k][1][b] = 0.2820948f * energy;
      bins[k][2][b] = bins[k][3][b] = 0.0f;
      // The factors are the first-order harmonics of a plane wave from +x, 1 / sqrt(4 pi) and
      // sqrt(3 / (4 pi)).
      bins[k][4][b] = 0.48860252f * energy;
    }
  }
  return bins;
}

TEST(LateReverbEstimate, ExponentialDecaysGiveTheirReverberationTimes) {
  const float times[4] = {0.4f, 0.8f, 1.2f, 2.0f};
  const auto bins = decayingBins(times, 400, 3);
  kyxa::LateReverbParameters parameters;
  // The 400 bins span 4 s, twice the longest time. Direction row r comes from bin row r + 1
  // divided by the energy, so the harmonic factors return unchanged.
  kyxa::estimateLateReverb(bins.data(), bins.size(), kBinsPerSecond, 0.5f, true, parameters);
  for (int b = 0; b < 4; ++b) {
    EXPECT_NEAR(parameters.decay[b], times[b], 0.02f * times[b]) << b;
    double total = 0.0;
    for (const auto& bin : bins) total += bin[0][b];
    EXPECT_NEAR(parameters.energy[b], std::sqrt(total), 1e-3 * std::sqrt(total));
    EXPECT_NEAR(parameters.direction[0][b], 0.2820948f, 1e-4f);
    EXPECT_NEAR(parameters.direction[3][b], 0.48860252f, 1e-4f);
    EXPECT_EQ(parameters.direction[1][b], 0.0f);
  }

  // Later estimates are smoothed with the weight; times are held below 10 s.
  const float longTimes[4] = {30.0f, 30.0f, 30.0f, 30.0f};
  const auto longBins = decayingBins(longTimes, 400);
  const float before = parameters.decay[0];
  kyxa::estimateLateReverb(longBins.data(), longBins.size(), kBinsPerSecond, 0.5f, false, parameters);
  // With about 0.4 s before, this gives about 0.2 + 5 = 5.2 s; the 30 s are clamped before they
  // are mixed in.
  EXPECT_NEAR(parameters.decay[0], 0.5f * before + 0.5f * 10.0f, 1e-4f);
}

TEST(LateReverbEstimate, AFlatEnergyThatNeverDecaysGivesTheUpperClamp) {
  std::vector<kyxa::ReverbHistogramBin> bins(50);  // the same energy in every bin
  for (auto& bin : bins)
    for (int b = 0; b < 4; ++b) {
      bin[0][b] = 1.0f;
      bin[1][b] = 0.2820948f;
      bin[2][b] = bin[3][b] = bin[4][b] = 0.0f;
    }
  kyxa::LateReverbParameters parameters;
  // A first estimate takes no share of an earlier value, so the weight 0.25 leaves the exact 10.
  kyxa::estimateLateReverb(bins.data(), bins.size(), kBinsPerSecond, 0.25f, true, parameters);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(parameters.decay[b], 10.0f) << b;
}

TEST(LateReverbEstimate, TooFewBinsGiveTheSmallestTime) {
  const float times[4] = {1, 1, 1, 1};
  // Three bins do decay, yet are still too few for a slope. With none, data() may be null.
  for (std::uint64_t count : {0u, 1u, 3u}) {
    const auto bins = decayingBins(times, count);
    kyxa::LateReverbParameters parameters;
    kyxa::estimateLateReverb(bins.data(), bins.size(), kBinsPerSecond, 1.0f, true, parameters);
    EXPECT_EQ(parameters.decay[0], 1.1920929e-7f) << count;
  }
}

}  // namespace
