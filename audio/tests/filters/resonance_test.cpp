#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "dsp/filters/resonance_filter_bank.h"

namespace {

using kyxa::designPeakingBiquad;
using kyxa::ResonanceFilterBank;

std::complex<double> response(const float c[5], double f) {
  std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * f);
  return (double(c[0]) + double(c[1]) * z + double(c[2]) * z * z) / (1.0 + double(c[3]) * z + double(c[4]) * z * z);
}

TEST(PeakingBiquad, PeaksAtItsFrequencyAndIsFlatAtUnitGain) {
  float c[5];
  designPeakingBiquad(1000.0f / 48000.0f, 4.0f, 2.0f, false, c);
  EXPECT_NEAR(std::abs(response(c, 1000.0 / 48000.0)), 4.0, 1e-3);
  EXPECT_NEAR(std::abs(response(c, 20.0 / 48000.0)), 1.0, 0.01);
  designPeakingBiquad(0.1f, 1.0f, 3.0f, false, c);
  EXPECT_NEAR(c[0], 1.0f, 1e-6);
  EXPECT_NEAR(c[1], c[3], 1e-6);
  EXPECT_NEAR(c[2], c[4], 1e-6);
}

struct Bank {
  ResonanceFilterBank bank;
  kyxa::SampleBuffer buffer;
  explicit Bank(std::uint64_t channels, float fadeIn = 0.2f) {
    ResonanceFilterBank::Config config;
    config.channels = channels;
    config.fadeInTime = fadeIn;
    EXPECT_TRUE(bank.configure(config));
    buffer.resize(channels, 480);
  }
  void run(int blocks, float value = 0.0f) {
    for (int b = 0; b < blocks; ++b) {
      for (std::uint64_t c = 0; c < buffer.channels(); ++c) std::fill_n(buffer.channel(c), 480, value);
      ASSERT_TRUE(bank.process(buffer, 0, 480));
    }
  }
};

TEST(ResonanceFilterBank, MatchesResonancesWithinTheMatchWidth) {
  Bank b(1);
  b.bank.beginUpdate();
  b.bank.setResonance(1000.0f, 1.0f, 0.01f);
  b.bank.beginUpdate();
  b.bank.setResonance(1100.0f, 1.0f, 0.01f);  // within 2^(1/6): the same band
  b.bank.setResonance(1100.0f, 1.0f, 0.01f);  // the band is claimed: a new one
  ASSERT_EQ(b.bank.activeBands().size(), 2u);
  EXPECT_EQ(b.bank.activeBands()[0]->frequency, 1000.0f);
  b.bank.beginUpdate();
  b.bank.setResonance(1150.0f, 1.0f, 0.01f);  // matches the 1100 band only? it is 1.045 above: matches
  b.bank.setResonance(1322.5f, 1.0f, 0.01f);  // 15 % above 1150: new
  EXPECT_EQ(b.bank.activeBands().size(), 3u);
}

TEST(ResonanceFilterBank, FadesInOverTheFadeTimeAndIsRemovedAfterFadingOut) {
  Bank b(1);
  b.bank.beginUpdate();
  b.bank.setResonance(2000.0f, 1.0f, 0.01f);
  const auto* band = b.bank.activeBands()[0];
  b.run(10);  // 0.1 s
  EXPECT_NEAR(band->fadeLevel, 0.5f, 0.05f);
  b.run(10);
  EXPECT_EQ(band->fadeLevel, 1.0f);
  b.bank.beginUpdate();  // not set again: fades out over 0.5 s, then leaves
  b.run(49);
  EXPECT_EQ(b.bank.activeBands().size(), 1u);
  b.run(8);
  EXPECT_TRUE(b.bank.activeBands().empty());
}

// A band abandoned while it is silent (never faded in, or faded out while its
// coefficients still crossfade) still takes the whole fade-out time before it leaves.
TEST(ResonanceFilterBank, SilentAbandonedBandStaysForTheFadeOutTime) {
  Bank b(1, 0.0f);
  b.bank.beginUpdate();
  b.bank.setResonance(2000.0f, 1.0f, 0.01f);
  b.bank.beginUpdate();  // not set again before its first block
  b.run(49);
  ASSERT_EQ(b.bank.activeBands().size(), 1u);
  EXPECT_EQ(b.bank.activeBands()[0]->fadeLevel, 0.0f);
  b.run(8);
  EXPECT_TRUE(b.bank.activeBands().empty());
}

TEST(ResonanceFilterBank, LevelZeroIsTransparentAndSpareLanesStayOut) {
  Bank b(6, 0.0f);
  b.bank.beginUpdate();
  b.bank.setResonance(500.0f, 0.0f, 0.02f);
  for (std::uint64_t c = 0; c < 6; ++c)
    for (int f = 0; f < 480; ++f) b.buffer.channel(c)[f] = std::sin(0.01f * float(f) * float(c + 1));
  std::vector<float> before(b.buffer.data(), b.buffer.data() + 6 * 480);
  ASSERT_TRUE(b.bank.process(b.buffer, 0, 480));
  for (std::size_t i = 0; i < before.size(); ++i) ASSERT_NEAR(b.buffer.data()[i], before[i], 1e-4);
}

TEST(ResonanceFilterBank, SettledBankMatchesItsReferenceBiquads) {
  Bank b(1, 0.0f);
  b.bank.beginUpdate();
  b.bank.setResonance(1000.0f, 2.0f, 0.005f);
  b.run(40);  // every crossfade has ended
  const auto* band = b.bank.activeBands()[0];
  ASSERT_EQ(band->crossfadeRemaining, 0u);
  // Impulse response of the bank against the band and compensation biquads run in series.
  std::vector<float> impulse(480, 0.0f);
  impulse[0] = 1.0f;
  std::copy(impulse.begin(), impulse.end(), b.buffer.channel(0));
  ASSERT_TRUE(b.bank.process(b.buffer, 0, 480));
  auto filter = [](std::vector<float> x, const float* c) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : x) {
      double y = c[0] * v + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = y;
      v = float(y);
    }
    return x;
  };
  const auto& comp = b.bank.compensation();
  auto reference = filter(filter(impulse, band->coefficients[band->current]), comp.coefficients[comp.current]);
  // The compensation restarts a crossfade every block; both of its sets are equal by now.
  for (int t = 0; t < 480; ++t) ASSERT_NEAR(b.buffer.channel(0)[t], reference[t], 1e-4) << t;
  float v = std::exp(2.0f * 4.0f * 0.115129255f);
  EXPECT_NEAR(std::abs(response(band->coefficients[band->current], 1000.0 / 48000.0)), v, 1e-2 * v);
}

}  // namespace
