/*
 * Exercises the HRTF object apart from its lookups: how length and format set the FFT size and
 * stride, how shells are ordered, and how format, length, rate, rotation and domain changes
 * produce a new HRTF. Each operation writes its result to a separate object and reports success as
 * a bool, so the source stays at hand for comparison. Several tests rely on the impulse positions
 * that makeImpulses sets.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/hrtf/hrtf.h"
#include "hrtf_test_support.h"

namespace {

using kyxa::HRTF;

TEST(HRTFLayout, StridesFollowFormatAndLength) {
  HRTF hrtf;
  hrtf.setLength(0);
  EXPECT_EQ(hrtf.fftSize, 1u);
  EXPECT_EQ(hrtf.stride, 0u);
  hrtf.setLength(256);
  EXPECT_EQ(hrtf.fftSize, 256u);
  // The FFT size is the next power of two, and a length that is one already, such as 256, is kept.
  hrtf.setLength(200);
  EXPECT_EQ(hrtf.fftSize, 256u);
  struct Case {
    std::uint32_t format;
    std::uint64_t stride;
  };
  // With length 200 and FFT size 256, the time domain needs 200 floats. The 132 of formats 2 and 3
  // is 256 / 2 + 1 = 129 rounded up to a multiple of four.
  for (Case c : {Case{0, 200}, Case{1, 256}, Case{2, 132}, Case{3, 132}, Case{4, 256}}) {
    hrtf.setFormat(c.format);
    EXPECT_EQ(hrtf.stride, c.stride) << c.format;
  }
}

TEST(HRTFLayout, ShellsSortByRadiusAfterEqualOnes) {
  HRTF hrtf;
  hrtf.channelCount = 1;
  hrtf.setLength(4);
  hrtf.addShell(1.0f, 1);
  hrtf.addShell(0.5f, 2);
  hrtf.addShell(1.0f, 3);
  ASSERT_EQ(hrtf.shells.size(), 3u);
  // The direction counts 1, 2 and 3 serve as labels: the 0.5 shell moves to the front, and the two
  // at radius 1 keep the order in which they were added.
  EXPECT_EQ(hrtf.shells[0]->count, 2u);
  EXPECT_EQ(hrtf.shells[1]->count, 1u);
  EXPECT_EQ(hrtf.shells[2]->count, 3u);
}

TEST(HRTFConversion, TimeToSpectrumAndBackRestoresTheTaps) {
  HRTF hrtf, spectrum, back;
  hrtftest::makeImpulses(hrtf, 2, 50);
  // The 50 taps are padded to an FFT size of 64; the way back must drop that padding and restore
  // the length.
  ASSERT_TRUE(hrtf.convertFormat(spectrum, kyxa::Spectrum, 0));
  ASSERT_TRUE(spectrum.convertFormat(back, kyxa::TimeDomain, 0));
  for (std::uint64_t c = 0; c < 2; ++c)
    for (std::uint64_t k = 0; k < 12; ++k)
      for (std::uint64_t t = 0; t < 50; ++t)
        ASSERT_NEAR(back.shells[0]->response(c, k, back.stride)[t], hrtf.shells[0]->response(c, k, hrtf.stride)[t], 1e-5);
}

TEST(HRTFConversion, MagnitudesCarryTheEstimatedDelays) {
  HRTF hrtf, magnitude, back;
  hrtftest::makeImpulses(hrtf, 2, 64);
  ASSERT_TRUE(hrtf.convertFormat(magnitude, kyxa::Magnitude, 0));
  ASSERT_TRUE(magnitude.convertFormat(back, kyxa::TimeDomain, 0));
  std::uint64_t count = 0;
  const float* dirs = kyxa::directionSet(2, count);
  for (std::uint64_t k = 0; k < count; ++k) {
    // The extra shift of channel 1 from makeImpulses. For x = 0 it is 3: the impulses sit at taps
    // 2 and 5, and the delays are 0 and 3, without the 2 samples both share.
    float expected = float(std::lround(3 * (dirs[3 * k] + 1)));
    EXPECT_EQ(magnitude.shells[0]->delays.row(0)[k], 0.0f);
    EXPECT_EQ(magnitude.shells[0]->delays.row(1)[k], expected) << k;
    // Minimum phase puts the impulse at the start; the delay shifts channel 1 back.
    const float* r1 = back.shells[0]->response(1, k, back.stride);
    std::uint64_t peak = 0;
    // The strict comparison keeps the first of equally large taps.
    for (std::uint64_t t = 0; t < 64; ++t) peak = std::fabs(r1[t]) > std::fabs(r1[peak]) ? t : peak;
    EXPECT_EQ(peak, std::uint64_t(expected)) << k;
  }
}

TEST(HRTFConversion, LengthChangesKeepOrPadTheTaps) {
  HRTF hrtf, shorter, longer;
  hrtftest::makeImpulses(hrtf, 0, 200);
  // The rate equals that of the source, so taps are just cut or padded and not resampled; the
  // impulse at tap 2 survives exactly.
  ASSERT_TRUE(hrtf.changeLength(shorter, 100, 48000.0f));
  ASSERT_TRUE(hrtf.changeLength(longer, 300, 48000.0f));
  EXPECT_EQ(shorter.length, 100u);
  EXPECT_EQ(longer.fftSize, 512u);
  EXPECT_EQ(shorter.shells[0]->response(0, 0, shorter.stride)[2], hrtf.shells[0]->response(0, 0, hrtf.stride)[2]);
  for (std::uint64_t t = 200; t < 300; ++t) EXPECT_EQ(longer.shells[0]->response(0, 0, longer.stride)[t], 0.0f);
}

TEST(HRTFConversion, ResamplingKeepsTheLevelOfALowTone) {
  HRTF hrtf, resampled;
  hrtf.channelCount = 1;
  hrtf.sampleRate = 48000.0f;
  hrtf.setLength(96);
  hrtf.addShell(1.0f, 1);
  float* r = hrtf.shells[0]->response(0, 0, hrtf.stride);
  for (int t = 0; t < 96; ++t) r[t] = std::sin(2.0f * 3.14159265f * 1000.0f * float(t) / 48000.0f);
  ASSERT_TRUE(hrtf.resample(resampled, 48, 24000.0f));
  const float* out = resampled.shells[0]->response(0, 0, resampled.stride);
  // Output tap t matches input tap 2t, with its amplitude unchanged. The tone starts and stops
  // abruptly at the ends of the buffer, so just the middle third is compared.
  for (int t = 16; t < 32; ++t) EXPECT_NEAR(out[t], std::sin(2.0f * 3.14159265f * 1000.0f * float(t) / 24000.0f), 0.05f) << t;
}

TEST(HRTFConversion, RateChangesOfSpectraGoThroughTheTimeDomain) {
  HRTF hrtf, spectrum, resampled;
  hrtftest::makeImpulses(hrtf, 2, 64);
  ASSERT_TRUE(hrtf.convertFormat(spectrum, kyxa::Spectrum, 0));
  // 64 taps at 48 kHz and 32 at 24 kHz both last 1.33 ms. With half as many taps of the same
  // level, their sum, the DC bin, halves.
  ASSERT_TRUE(spectrum.changeLength(resampled, 32, 24000.0f));
  EXPECT_EQ(resampled.format, kyxa::Spectrum);
  EXPECT_EQ(resampled.sampleRate, 24000.0f);
  EXPECT_EQ(resampled.fftSize, 32u);
  // Halving the rate keeps the level of the (band-limited) impulse's spectrum near DC.
  EXPECT_NEAR(resampled.shells[0]->response(0, 0, resampled.stride)[0],
              spectrum.shells[0]->response(0, 0, spectrum.stride)[0] * 0.5f, 0.1f);
}

TEST(HRTFRotation, TurnsDirectionsAndSphericalHarmonics) {
  HRTF hrtf, turned;
  hrtftest::makeImpulses(hrtf, 0, 8);
  const float quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_TRUE(hrtf.rotate(turned, quarter));
  const auto& v = hrtf.shells[0]->directions[0];  // (1, 0, 0)
  const auto& w = turned.shells[0]->directions[0];
  // The matrix is applied by its columns: (1, 0, 0) picks the first row, (0, -1, 0), as the new
  // direction.
  EXPECT_FLOAT_EQ(w[0], quarter[0] * v[0] + quarter[3] * v[1] + quarter[6] * v[2]);
  EXPECT_FLOAT_EQ(w[1], quarter[1] * v[0] + quarter[4] * v[1] + quarter[7] * v[2]);
  HRTF empty, out;
  EXPECT_FALSE(empty.rotate(out, quarter));
}

TEST(HRTFPreparation, SameLayoutGivesACopyAndOthersChain) {
  HRTF hrtf, copy, spectrum, sh, decoded;
  hrtftest::makeImpulses(hrtf, 10, 32);
  kyxa::HRTFSHParameters parameters;
  // Length, rate, domain and format all match the source here, so no conversion is needed.
  ASSERT_TRUE(hrtf.prepare(copy, 32, 48000.0f, kyxa::HRTFDomain::Spatial, kyxa::TimeDomain, 7, parameters));
  EXPECT_EQ(copy.shells[0]->responses.columns(), hrtf.shells[0]->responses.columns());
  ASSERT_TRUE(hrtf.prepare(spectrum, 64, 48000.0f, kyxa::HRTFDomain::Spatial, kyxa::Spectrum, 0, parameters));
  EXPECT_EQ(spectrum.fftSize, 64u);
  parameters.method = 0;
  parameters.maxOrder = 4;
  ASSERT_TRUE(hrtf.prepare(sh, 32, 48000.0f, kyxa::HRTFDomain::SphericalHarmonic, kyxa::TimeDomain, 0, parameters));
  // Order 4 has (4 + 1)^2 = 25 coefficients, which take the place of the directions in the shell.
  EXPECT_EQ(sh.shells[0]->count, 25u);
  ASSERT_TRUE(sh.fromSphericalHarmonics(decoded));
  EXPECT_EQ(decoded.shells[0]->count, 48u);  // the 9-design of order 4
  // A length of zero is refused.
  EXPECT_FALSE(hrtf.prepare(copy, 0, 48000.0f, kyxa::HRTFDomain::Spatial, kyxa::TimeDomain, 0, parameters));
}

}  // namespace
