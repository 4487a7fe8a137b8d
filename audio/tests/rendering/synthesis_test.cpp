/*
 * Checks the filter design code behind the synthesis of responses: shelf cascades, resampling
 * tables and band filter spectra. Each test builds an object from small parameters and compares
 * its coefficients or output with values known in advance, such as gains at DC and Nyquist, a
 * sampled sine or a crossover bank's own response. The objects are built before they are read, and
 * several are built again to show what a rebuild keeps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "platform/frequency_bands.h"
#include "rendering/synthesis/band_filter_spectra.h"
#include "rendering/synthesis/band_shelf_cascade.h"
#include "rendering/synthesis/resampling_table.h"

namespace {

// The cascade's gain at normalised frequency f (cycles per sample).
float gainAt(const kyxa::BandShelfCascade& cascade, float f) {
  // A delay of one sample on the unit circle: 1 at f = 0 and -1 at f = 0.5, so both ends of the
  // spectrum can be read from the coefficients alone.
  const std::complex<float> z1 = std::polar(1.0f, -2.0f * 3.14159265f * f);
  std::complex<float> h = 1.0f;
  for (int s = 0; s < cascade.sectionCount(); ++s) {
    const float* c = cascade.section(s);
    // The sections run in series, so their complex responses multiply. The leading denominator
    // coefficient is taken as 1 and isn't stored.
    h *= (c[kyxa::kB0] + c[kyxa::kB1] * z1 + c[kyxa::kB2] * z1 * z1) /
         (1.0f + c[kyxa::kA1] * z1 + c[kyxa::kA2] * z1 * z1);
  }
  return std::abs(h);
}

TEST(BandShelfCascade, GainsRunFromTheFirstBandAtDCToTheLastAtNyquist) {
  for (int count : {4, 8, 12}) {
    const kyxa::FrequencyBands bands(count, 60.0f, 16000.0f);
    std::vector<float> amplitudes(count);
    // With 4 bands the amplitudes are 0.2, 0.25, 0.3 and 0.35, so the gain must be 0.2 at DC and
    // 0.35 at Nyquist, with 3 sections between them.
    for (int b = 0; b < count; ++b) amplitudes[b] = 0.2f + 0.05f * float(b);
    kyxa::BandShelfCascade cascade;
    ASSERT_TRUE(cascade.design(amplitudes.data(), count, bands, 48000.0f));
    EXPECT_EQ(cascade.sectionCount(), count - 1);
    EXPECT_NEAR(gainAt(cascade, 0.0f), amplitudes[0], 1e-3f) << count;
    EXPECT_NEAR(gainAt(cascade, 0.5f), amplitudes[count - 1], 2e-3f) << count;
  }
  kyxa::BandShelfCascade cascade;
  // A count of five is refused by the return value, even though the amplitudes and the bands agree
  // on it.
  const float five[5] = {1, 1, 1, 1, 1};
  EXPECT_FALSE(cascade.design(five, 5, kyxa::FrequencyBands(5, 60.0f, 16000.0f), 48000.0f));
}

TEST(BandShelfCascade, ZeroAmplitudesFloorAndLoneLoudBandsArePulledDown) {
  const kyxa::FrequencyBands bands(4, 125.0f, 8000.0f);
  kyxa::BandShelfCascade silent, spike, reference;
  const float zeros[4] = {0, 0, 0, 0};
  ASSERT_TRUE(silent.design(zeros, 4, bands, 48000.0f));
  // All-zero amplitudes give a gain of 1e-5 instead of zero.
  EXPECT_NEAR(gainAt(silent, 0.0f), 1e-5f, 1e-8f);
  // The 100 between 1 and 2 has to design the same filter as a 10 in its place, so all five
  // coefficients of the three sections are compared.
  const float loud[4] = {1, 100, 2, 2}, limited[4] = {1, 10, 2, 2};
  ASSERT_TRUE(spike.design(loud, 4, bands, 48000.0f));
  ASSERT_TRUE(reference.design(limited, 4, bands, 48000.0f));
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(spike.section(s)[i], reference.section(s)[i]);
}

TEST(BandShelfCascade, EdgesAtOrAboveNyquistAreClampedAndProcessMatchesTheImpulseResponse) {
  const kyxa::FrequencyBands bands(8, 2000.0f, 30000.0f);  // upper edges beyond 24 kHz at 48 kHz
  const float amplitudes[8] = {1, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f};
  kyxa::BandShelfCascade cascade;
  ASSERT_TRUE(cascade.design(amplitudes, 8, bands, 48000.0f));
  std::vector<float> response(64), processed(64, 0.0f);
  cascade.impulseResponse(response.data(), 64);
  // A unit impulse run through process in place has to reproduce impulseResponse. The state is
  // cleared first because leftover section memory would add to the output.
  processed[0] = 1.0f;
  cascade.clearState();
  cascade.process(processed.data(), 64);
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(std::isfinite(response[i]));
    ASSERT_FLOAT_EQ(processed[i], response[i]) << i;
  }
}

TEST(ResamplingTable, UnitRatioIsAWindowedSincCentredOnEachInputSample) {
  kyxa::ResamplingTable table;
  ASSERT_TRUE(table.build(40, 40, 1.0f, 16, 0.499f));
  EXPECT_EQ(table.inputLength(), 40u);
  // Output 20 has 16 taps starting at input 12, so tap 8 falls on input 20 itself, where the sinc
  // peaks at twice the cut-off, 0.998.
  const auto& centre = table.phases()[20];
  ASSERT_EQ(centre.count, 16u);
  EXPECT_EQ(centre.first[8].index, 20u);
  EXPECT_NEAR(centre.first[8].weight, 2 * 0.499f, 1e-6f);
  // Tap 0 of output 2 would fall on input 2 - 8 = -6. It gets index 0 with weight 0, so apply can
  // read each tap without a bounds test.
  const auto& edge = table.phases()[2];  // taps before the input are empty
  EXPECT_EQ(edge.first[0].index, 0u);
  EXPECT_EQ(edge.first[0].weight, 0.0f);
  std::vector<float> in(40), out(40);
  for (int i = 0; i < 40; ++i) in[i] = std::sin(0.05f * float(i));
  table.apply(in.data(), out.data());
  // Only outputs whose taps all lie inside the input are compared: output 10 reaches back to 2 and
  // output 29 forward to 36. Nearer the ends some weights are zero and the sum falls short.
  for (int i = 10; i < 30; ++i) EXPECT_NEAR(out[i], in[i], 0.02f) << i;
}

TEST(ResamplingTable, DownsamplingLowersTheCutOffAndRebuildsGrowOnly) {
  kyxa::ResamplingTable table;
  ASSERT_TRUE(table.build(100, 50, 0.5f, 16, 0.499f));
  // The ratio of 0.5 scales the cut-off as well, so the centre weight halves to 0.499.
  EXPECT_NEAR(table.phases()[25].first[8].weight, 2 * 0.499f * 0.5f, 1e-6f);
  EXPECT_EQ(table.phases()[25].first[8].index, 50u);  // output 25 sits on input 50
  ASSERT_TRUE(table.build(10, 5, 0.5f, 16, 0.499f));
  EXPECT_EQ(table.outputCount(), 5u);
}

TEST(BandFilterSpectra, RebuildsIdenticallyAndReleasesAnUnusedSecondTransform) {
  const kyxa::FrequencyBands bands(4, 125.0f, 8000.0f);
  const std::uint64_t n = 256;
  kyxa::BandFilterSpectra holder;
  ASSERT_TRUE(kyxa::buildSynthesisFilters(bands, 48000.0f, n, 1024, holder));
  EXPECT_EQ(holder.transform.size(), 1024);
  EXPECT_EQ(holder.length, 2 * n);
  EXPECT_EQ(holder.lanes, 4u);
  const kyxa::BandFilterSet* filters = holder.filters;
  // Copied because the second build writes into the same holder.
  const std::vector<float> first(holder.spectra.begin(), holder.spectra.end());
  ASSERT_TRUE(kyxa::buildSynthesisFilters(bands, 48000.0f, n, 0, holder));
  // The same transform length keeps the same filter set, while a second size of 0 empties the
  // extra transform that the first build made with 1024.
  EXPECT_EQ(holder.filters, filters);
  EXPECT_EQ(holder.transform.size(), 0);
  ASSERT_EQ(holder.spectra.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(holder.spectra[i], first[i]) << i;
}

// The inverse of each lane's spectrum is the windowed band response: the first
// sample nearly unchanged, sample N - 1 and everything after it zero.
TEST(BandFilterSpectra, LaneResponsesAreWindowedToNSamples) {
  const kyxa::FrequencyBands bands(4, 125.0f, 8000.0f);
  const std::uint64_t n = 128;
  kyxa::BandFilterSpectra holder;
  ASSERT_TRUE(kyxa::buildSynthesisFilters(bands, 48000.0f, n, 0, holder));
  kyxa::CrossoverFilterBank bank;
  bank.design(bands, 48000.0f);
  kyxa::CrossoverState state;
  std::vector<float> impulse(n, 0.0f), raw(4 * n);
  impulse[0] = 1.0f;
  // The bank's unwindowed response is the reference. Its output interleaves four lanes, so
  // raw[lane] is the first sample of that band.
  state.process(bank, impulse.data(), raw.data(), n);
  kyxa::AlignedArray<float> packed, time;
  packed.resize(2 * n);
  time.resize(2 * n);
  float total[4] = {};
  for (int lane = 0; lane < 4; ++lane) {
    // The spectra interleave the lanes float by float: float 3 of lane 2 is at 4 * 3 + 2 = 14. The
    // inverse takes one lane at a time, so each is gathered into a contiguous array first.
    for (std::uint64_t f = 0; f < 2 * n; ++f) packed[f] = holder.spectra[4 * f + lane];
    holder.filters->transform.inverse(packed.data(), time.data());
    EXPECT_NEAR(time[0], raw[lane], 1e-4f + 1e-3f * std::fabs(raw[lane])) << lane;
    EXPECT_NEAR(time[n - 1], 0.0f, 1e-5f) << lane;
    for (std::uint64_t t = n; t < 2 * n; ++t) ASSERT_NEAR(time[t], 0.0f, 1e-5f) << lane << " " << t;
    total[lane] = holder.spectra[lane];  // DC
  }
  EXPECT_GT(total[0] * 2 * n, 0.1f);         // the lowest band passes DC
  EXPECT_NEAR(total[3] * 2 * n, 0.0f, 1e-3f);  // the highest does not
}

}  // namespace
