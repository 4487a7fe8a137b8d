/*
 * Tests the four-unit reverb shared by the voices: its delay lengths, its decay per band and the
 * ramp of its output matrices. The lines are sized once from a random generator, and only then can
 * configure set decay times, gains and matrices; process then runs blocks through them. The first
 * configuration takes effect at once, while later ones are ramped in during process. Samples enter
 * with four bands interleaved and leave one channel after another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "direct_renderer/shared_reverb.h"

namespace {

using KyxHQ::SharedReverb;

struct Reverb : ::testing::Test {
  KyxHQ::WallDecoder decoder;
  kyxa::Random generator = SharedReverb::initialGenerator();
  SharedReverb reverb;
  // The other twelve weights are zero, so nothing leans towards a direction.
  float uniform[16] = {1, 1, 1, 1};  // W only
  void SetUp() override {
    ASSERT_TRUE(decoder.build());
    // Sizing must come before any configure, which refuses to work on lines that have no length.
    ASSERT_TRUE(reverb.sizeLines(48000, generator));
  }
};

TEST_F(Reverb, UniformWeightsFeedEachUnitToItsOwnChannel) {
  const float times[4] = {1, 1, 1, 1}, gains[4] = {1, 1, 1, 1};
  ASSERT_TRUE(reverb.configure(times, gains, uniform, decoder, 48000, 0.02f));
  for (int u = 0; u < 4; ++u)
    for (int c = 0; c < 4; ++c)
      for (int b = 0; b < 4; ++b) {
        // Matrices are stored as four bands per channel. The diagonal value is about 0.1936, and a
        // unit leaks nothing into the other channels.
        const float expected = u == c ? 0.2820948f * 0.686182f : 0.0f;
        EXPECT_NEAR(reverb.currentMatrix(u)[4 * c + b], expected, 1e-5f) << u << c << b;
      }
  EXPECT_EQ(reverb.rampTime(), 0.0f);  // the first configuration sets the matrices at once
}

TEST_F(Reverb, EqualSeedsGiveEqualDelaysAndTheLoopSigns) {
  // Band 3 has no reverberation time, which must give a gain of practically zero instead of a
  // division by zero.
  const float times[4] = {1, 1, 1, 0}, gains[4] = {1, 1, 1, 1};
  SharedReverb other;
  // Delay lengths are drawn from the generator, so equal lengths need an equal starting state and
  // the same order of draws.
  kyxa::Random otherGenerator = SharedReverb::initialGenerator();
  ASSERT_TRUE(reverb.configure(times, gains, uniform, decoder, 48000, 0.02f));
  ASSERT_TRUE(other.sizeLines(48000, otherGenerator));
  ASSERT_TRUE(other.configure(times, gains, uniform, decoder, 48000, 0.02f));
  for (int u = 0; u < 4; ++u) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(reverb.unit(u).loops[i].comb.length, other.unit(u).loops[i].comb.length);
      EXPECT_EQ(reverb.unit(u).loops[i].allpass.length, other.unit(u).loops[i].allpass.length);
      // The shortest allowed combs are about 1440, 1520 and 1600 samples at 48 kHz.
      EXPECT_GE(reverb.unit(u).loops[i].comb.length, std::uint32_t(48000 * (0.03f + i * 0.0016666f)));
      EXPECT_LT(reverb.unit(u).loops[2].comb.coefficient[3], 1e-30f);  // no time, no decay gain
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(reverb.unit(u).diffusers[i].length, other.unit(u).diffusers[i].length);
    EXPECT_EQ(reverb.unit(u).diffusers[0].coefficient[3], 0.0f);
    EXPECT_GT(reverb.unit(u).loops[0].allpass.coefficient[0], 0.0f);
    EXPECT_LT(reverb.unit(u).loops[1].allpass.coefficient[0], 0.0f);
    EXPECT_GT(reverb.unit(u).loops[2].allpass.coefficient[0], 0.0f);
  }
}

TEST(SharedReverb, RefusesAConfigurationBeforeItsLinesAreSized) {
  KyxHQ::WallDecoder decoder;
  ASSERT_TRUE(decoder.build());
  SharedReverb reverb;
  const float times[4] = {1, 1, 1, 1}, gains[4] = {1, 1, 1, 1}, uniform[16] = {1, 1, 1, 1};
  EXPECT_FALSE(reverb.configure(times, gains, uniform, decoder, 48000, 0.02f));
  EXPECT_FALSE(reverb.configured());
  kyxa::Random generator = SharedReverb::initialGenerator();
  ASSERT_TRUE(reverb.sizeLines(48000, generator));
  // A copy of the state, so that a second sizing that drew numbers would show up below.
  const kyxa::Random after = generator;
  ASSERT_TRUE(reverb.sizeLines(48000, generator));  // sized once: nothing drawn again
  EXPECT_EQ(generator.first(), after.first());
  EXPECT_EQ(generator.second(), after.second());
  EXPECT_TRUE(reverb.configure(times, gains, uniform, decoder, 48000, 0.02f));
  EXPECT_TRUE(reverb.configured());
}

// The reverberation time of one band from the Schroeder integral of the W output.
double measuredTime(SharedReverb& reverb, int band, int seconds) {
  const int block = 512, total = 48000 * seconds;
  std::vector<float> input(4 * block, 0.0f), output(4 * block), w;
  for (int n = 0; n < total; n += block) {
    std::fill(input.begin(), input.end(), 0.0f);
    if (n == 0) input[std::size_t(band)] = 1;
    // Cleared so that what is appended below belongs to the current block alone.
    std::fill(output.begin(), output.end(), 0.0f);
    reverb.process(input.data(), output.data(), block, 0, block);
    w.insert(w.end(), output.begin(), output.begin() + block);
  }
  // One element more than the signal, so that the backward sum starts from zero.
  std::vector<double> tail(w.size() + 1, 0.0);
  for (std::size_t i = w.size(); i-- > 0;) tail[i] = tail[i + 1] + double(w[i]) * w[i];
  std::size_t at5 = 0, at25 = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double db = 10 * std::log10(tail[i] / tail[0]);
    // Zero means not found yet. That is unambiguous because the curve is at 0 dB at index 0 and
    // can't match there. Starting at -5 dB leaves out the onset.
    if (!at5 && db <= -5) at5 = i;
    if (!at25 && db <= -25) at25 = i;
  }
  // If the 20 dB take 19200 samples, the result is 3 * 19200 / 48000 = 1.2 s.
  return 3.0 * double(at25 - at5) / 48000;  // 20 dB of decay, extrapolated to 60
}

TEST_F(Reverb, EachBandDecaysInItsConfiguredTime) {
  const float times[4] = {1.6f, 1.2f, 0.8f, 0.4f};
  for (int band = 0; band < 4; ++band) {
    // A new reverb for each band, so no tail of the previous band is measured.
    SharedReverb one;
    kyxa::Random g = SharedReverb::initialGenerator();
    float gains[4] = {};
    gains[band] = 1;
    ASSERT_TRUE(one.sizeLines(48000, g));
    ASSERT_TRUE(one.configure(times, gains, uniform, decoder, 48000, 0.02f));
    const double t = measuredTime(one, band, 3);
    EXPECT_NEAR(t, times[band], 0.1 * times[band]) << band;
  }
}

// Configured once, or again before every block with the same room as the shared-reverb
// road does: the ramp lands on the new matrices after 960 samples either way.
TEST_F(Reverb, LaterChangesRampTheMatricesOverTwentyMilliseconds) {
  for (const bool everyBlock : {false, true}) {
    SharedReverb ramped;
    kyxa::Random seeds = SharedReverb::initialGenerator();
    const float times[4] = {1, 1, 1, 1}, gains[4] = {1, 1, 1, 1};
    ASSERT_TRUE(ramped.sizeLines(48000, seeds));
    ASSERT_TRUE(ramped.configure(times, gains, uniform, decoder, 48000, 0.02f));
    float leaning[16] = {1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f};
    ASSERT_TRUE(ramped.configure(times, gains, leaning, decoder, 48000, 0.02f));
    EXPECT_FLOAT_EQ(ramped.rampTime(), 0.02f);
    std::vector<float> input(4 * 256, 0.0f), output(4 * 256);
    for (int block = 0; block < 5; ++block) {
      if (everyBlock && block > 0) {
        // The same target again must not restart the ramp, or it would never arrive.
        ASSERT_TRUE(ramped.configure(times, gains, leaning, decoder, 48000, 0.02f));
      }
      ramped.process(input.data(), output.data(), 256, 0, 256);
      bool reached = true;
      // Compared exactly: the ramp has to end on the target itself and not a rounding error beside
      // it.
      for (int i = 0; i < 16; ++i) reached &= ramped.currentMatrix(1)[i] == ramped.targetMatrix(1)[i];
      // Three blocks are 768 samples and four are 1024, so the block with index 3 is the first to
      // end on the target.
      EXPECT_EQ(reached, block >= 3) << everyBlock << " " << block;  // 960 samples end inside the fourth block
    }
    EXPECT_EQ(ramped.rampTime(), 0.0f) << everyBlock;
  }
}

}  // namespace
