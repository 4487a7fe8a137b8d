/*
 * Tests the filters that darken a voice as its talker turns away. The fixture builds the bank once
 * per test and keeps an original and a working pair of decaying noise responses. Filtering
 * overwrites its arguments, so reset has to restore the working pair before each independent run.
 * Gains are checked against table rows, and filtered responses against the originals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "direct_renderer/directivity_filters.h"

namespace {

struct Directivity : ::testing::Test {
  KyxHQ::DirectivityFilterBank bank;
  float left[128], right[128], originalLeft[128], originalRight[128];
  void SetUp() override {
    ASSERT_EQ(bank.build(KyxHQ::processMemory()), 0);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> d(-1, 1);
    for (int t = 0; t < 128; ++t) originalLeft[t] = d(random) * std::exp(-t / 20.0f), originalRight[t] = d(random) * std::exp(-t / 20.0f);
    reset();
  }
  void reset() {
    std::copy(originalLeft, originalLeft + 128, left);
    std::copy(originalRight, originalRight + 128, right);
  }
};

TEST_F(Directivity, AngleZeroAndIntensityZeroAreTransparent) {
  for (float intensity : {0.0f, 0.5f, 1.0f}) {
    reset();
    // At angle 0 the response must pass unchanged at every intensity. The later call with angle
    // 120 checks the other neutral case, intensity 0.
    bank.filterResponses(0, left, right, 128, intensity);
    for (int t = 0; t < 128; ++t) {
      ASSERT_NEAR(left[t], originalLeft[t], 1e-5f) << intensity;
      ASSERT_NEAR(right[t], originalRight[t], 1e-5f) << intensity;
    }
  }
  reset();
  bank.filterResponses(120, left, right, 128, 0);
  for (int t = 0; t < 128; ++t) ASSERT_NEAR(left[t], originalLeft[t], 1e-5f);
  float gains[4];
  bank.bandGainsAt(150, gains, 0);
  for (float g : gains) EXPECT_EQ(g, 1.0f);
  bank.bandGainsAt(0, gains, 1);
  for (float g : gains) EXPECT_NEAR(g, 1.0f, 1e-6f);
}

TEST_F(Directivity, BehindTheTalkerIsDarkerAndNegativeAnglesMirror) {
  float behind[4], negative[4], between[4];
  bank.bandGainsAt(180, behind, 1);
  bank.bandGainsAt(-180, negative, 1);
  for (int b = 0; b < 4; ++b) {
    EXPECT_EQ(behind[b], negative[b]);
    // Rows are 15 degrees apart, so 180 degrees falls exactly on row 12.
    EXPECT_NEAR(behind[b], bank.bandGain(12, b), 1e-6f);
  }
  // Row 12: 125 Hz is the reference; the highest band loses 26.7 and 27 dB less a.
  const float a = 46.6f - 50.2f;
  // Dividing the sum by 40 averages two dB values and converts them to amplitude. With a = −3.6
  // the average is −22.9 dB, and the last factor brings it to −26.5 dB, about 0.047.
  EXPECT_NEAR(behind[3], std::pow(10.0f, ((-26.3f - a) + (-26.7f - a)) / 40) * std::pow(10.0f, a / 20), 1e-4f);
  EXPECT_LT(behind[3], behind[0]);
  bank.bandGainsAt(7.5f, between, 1);
  // At 7.5 degrees, halfway between rows 0 and 1, the linear gains are averaged, not their dB
  // values.
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(between[b], 0.5f * (bank.bandGain(0, b) + bank.bandGain(1, b)), 1e-6f);
  reset();
  bank.filterResponses(180, left, right, 128, 1);
  float mirroredLeft[128];
  std::copy(left, left + 128, mirroredLeft);
  reset();
  // An angle past the end is held at 180 after mirroring; wrapping round would give the response
  // for 160 instead.
  bank.filterResponses(-200, left, right, 128, 1);
  for (int t = 0; t < 128; ++t) EXPECT_EQ(left[t], mirroredLeft[t]);
  double before = 0, after = 0;
  for (int t = 0; t < 128; ++t) before += originalLeft[t] * originalLeft[t], after += left[t] * left[t];
  EXPECT_LT(after, before);
}

}  // namespace
