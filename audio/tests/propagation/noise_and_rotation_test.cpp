#include <gtest/gtest.h>

#include <vector>

#include "geometric/context_settings.h"
#include "geometric/geometric_audio_context.h"
#include "propagation/noise_source.h"
#include "rendering/sh/sh_rotation_records.h"

namespace {

TEST(NoiseSource, GrowsToTheBlocksItIsAskedForAndKeepsItsSamples) {
  kyxa::NoiseSource stepwise, atOnce;
  stepwise.elementCount = atOnce.elementCount = 4;
  ASSERT_TRUE(stepwise.extend(1000, 5, false));
  EXPECT_EQ(stepwise.filled, 1016u);  // 1000 + 8 x 2
  const float first = stepwise.samples[0];
  ASSERT_TRUE(stepwise.extend(1000, 4, false));
  EXPECT_EQ(stepwise.filled, 1016u);  // already there
  ASSERT_TRUE(stepwise.extend(3000, 0, false));
  EXPECT_EQ(stepwise.samples[0], first);

  ASSERT_TRUE(atOnce.extend(3000, 0, false));
  ASSERT_EQ(atOnce.samples.size(), 3000u);
  for (std::size_t i = 0; i < 3000; ++i) {
    ASSERT_EQ(stepwise.samples[i], atOnce.samples[i]) << i;  // fixed seeds: one stream
    ASSERT_GE(atOnce.samples[i], -1.0f) << i;
    ASSERT_LT(atOnce.samples[i], 1.0f) << i;
  }

  kyxa::NoiseSource seeded;
  ASSERT_TRUE(seeded.extend(64, 0, true));
  int same = 0;
  for (std::size_t i = 0; i < 64; ++i) same += seeded.samples[i] == atOnce.samples[i];
  EXPECT_LT(same, 8);  // a clock-seeded stream is another one
}

// The context's extension of its noise source: with flag bit 9 every context makes
// the same stream, without it each its own; a dispatch's synthesis data holds three
// segments past the longest response, rounded up to four.
TEST(NoiseSource, ContextsWithFixedSeedsShareTheirStream) {
  kyxa::GeometricAudioContext fixedA{nullptr}, fixedB{nullptr}, clocked{nullptr};
  fixedA.appliedParameters().flags |= 1u << 9;
  fixedB.appliedParameters().flags |= 1u << 9;
  clocked.appliedParameters().flags &= ~(1u << 9);
  const std::uint64_t b = fixedA.renderBlockSize();
  ASSERT_EQ(fixedA.noise().elementCount, 2 * b);
  ASSERT_TRUE(fixedA.prepareSynthesis(1000));
  EXPECT_EQ(fixedA.noise().filled, 1000 + 4 * b);
  ASSERT_TRUE(fixedB.extendNoise(fixedB.noise(), 1000, 3));
  ASSERT_TRUE(clocked.extendNoise(clocked.noise(), 1000, 3));
  ASSERT_EQ(fixedB.noise().filled, fixedA.noise().filled);
  int same = 0;
  for (std::uint64_t i = 0; i < fixedA.noise().filled; ++i) {
    ASSERT_EQ(fixedA.noise().samples[i], fixedB.noise().samples[i]) << i;
    same += clocked.noise().samples[i] == fixedA.noise().samples[i];
  }
  EXPECT_LT(same, 64);
}

}  // namespace

namespace {

// The synthesis spectra the context keeps for its rate: made at construction, made
// again for a new rate in the same filter record, and left alone by the dispatches.
TEST(RateDependentData, FollowsTheSampleRateAndIsNotRebuiltByDispatches) {
  kyxa::GeometricAudioContext context{nullptr};
  const kyxa::BandFilterSpectra& spectra = context.pairSynthesis().spectra();
  const kyxa::BandFilterSet* filters = spectra.filters;
  ASSERT_NE(filters, nullptr);
  const std::vector<float> at44k(spectra.spectra.data(), spectra.spectra.data() + spectra.spectra.size());

  context.setSampleRate(48000.0f);
  EXPECT_EQ(spectra.filters, filters);
  EXPECT_EQ(spectra.sampleRate, 48000.0f);
  kyxa::BandFilterSpectra fresh;
  ASSERT_TRUE(kyxa::buildSynthesisFilters(context.pairSynthesis().bands(), 48000.0f, context.renderBlockSize(), 0,
                                          fresh));
  ASSERT_EQ(fresh.spectra.size(), spectra.spectra.size());
  bool same = true;
  for (std::size_t i = 0; i < fresh.spectra.size(); ++i) same = same && fresh.spectra[i] == spectra.spectra[i];
  EXPECT_TRUE(same);
  EXPECT_NE(at44k[8], spectra.spectra[8]);  // the crossover moved with the rate

  const float before = spectra.spectra[8];
  ASSERT_TRUE(context.prepareSynthesis(100));
  EXPECT_EQ(spectra.filters, filters);
  EXPECT_EQ(spectra.spectra[8], before);
  context.setSampleRate(48000.0f);  // unchanged: the same record and values
  EXPECT_EQ(spectra.filters, filters);
  EXPECT_EQ(spectra.spectra[8], before);
}

TEST(CoefficientRotation, RunsAtTheLowerOfTheSetsAndTheContextsOrder) {
  const kyxa::GeometricAudioContext context{nullptr};
  ASSERT_EQ(context.settings().largerOrder, 3u);
  const float turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  struct Case {
    std::uint64_t inputOrder, outputOrder;
  };
  for (Case c : {Case{5, 3}, Case{1, 1}, Case{0, 0}}) {
    std::vector<float> in(36, 0.5f), out(64, -1.0f);
    kyxa::CoefficientRecords input{in.data(), 1, 36, c.inputOrder}, output{out.data(), 0, 0, 0};
    context.rotateCoefficients(turn, input, output);
    EXPECT_EQ(output.order, c.outputOrder) << c.inputOrder;
    EXPECT_EQ(output.count, 1u) << c.inputOrder;
    EXPECT_FLOAT_EQ(out[0], 0.5f) << c.inputOrder;  // the order-0 coefficient is kept
  }
}

}  // namespace
