/*
 * Checks how spherical-harmonic data sets are sized, filled from HRTFs and built from channel
 * layouts. Two of the conversions, to band averages and to filtered spectra, start from values
 * written into a synthetic HRTF, so the expected floats can be recomputed here; the time-domain
 * one reads the built-in HRTF and is checked for shape, finite values and energy. The layout tests
 * build matrices into the same data set type and compare loudspeaker rows with the decoder
 * computed directly. Throughout, order N means (N + 1)^2 coefficients.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/hrtf/builtin_hrtf.h"
#include "dsp/hrtf/hrtf.h"
#include "dsp/layout/channel_layout.h"
#include "platform/frequency_bands.h"
#include "rendering/sh/sh_data_set.h"

namespace {

// A harmonic-domain HRTF of `coefficients` coefficients per ear whose values the
// test writes directly.
struct HarmonicHRTF {
  kyxa::HRTF hrtf;
  HarmonicHRTF(std::uint32_t format, std::uint64_t ears, std::uint64_t coefficients, std::uint64_t fftSize,
               float rate) {
    hrtf.domain = kyxa::HRTFDomain::SphericalHarmonic;
    hrtf.channelCount = ears;
    hrtf.sampleRate = rate;
    hrtf.fftSize = fftSize;
    hrtf.length = fftSize;
    hrtf.setFormat(format);
    EXPECT_GE(hrtf.addShell(1.0f, coefficients), 0);
  }
  // Each ear is one row of the newest shell, with its coefficients laid end to end, hrtf.stride
  // floats apart. The pointer is writable and goes straight into the HRTF's storage.
  float* run(std::uint64_t ear, std::uint64_t coefficient) {
    return hrtf.shells.back()->responses.row(ear) + coefficient * hrtf.stride;
  }
};

TEST(SHDataSet, ResetSizesForTheOrderAndCount) {
  kyxa::SHDataSet set;
  set.layout = kyxa::SHDataSet::kRealSamples;
  ASSERT_NE(set.reset(4, 2), nullptr);
  // 4 values for each of the (2 + 1)^2 = 9 coefficients. The layout set above does not survive the
  // reset, so callers have to set it afterwards.
  EXPECT_EQ(set.size(), 36u);
  EXPECT_EQ(set.layout, kyxa::SHDataSet::kNone);
  // Zero channels must not wrap below order 0; 16 channels are (3 + 1)^2, hence order 3.
  EXPECT_EQ(kyxa::orderFromChannels(0), 0u);
  EXPECT_EQ(kyxa::orderFromChannels(16), 3u);
}

// Bins 3000 Hz apart (16 bins at 48 kHz) with the value k in bin k up to bin 8: a
// band's value is the mean of the bins' interpolation over the band, (lo + hi) / 2w
// below 24 kHz, whether the band lies inside one bin (the first, 0 .. 250 Hz) or
// spans several; a flat response gives its own value in every band.
TEST(SHDataSet, BandAveragesAreMeansOverTheBands) {
  struct Case {
    const char* name;
    float (*bin)(int k);
    float (*average)(float lo, float hi, float w);
  };
  const Case cases[] = {
      {"ramp", [](int k) { return float(k); }, [](float lo, float hi, float w) { return (lo + hi) / (2 * w); }},
      {"flat", [](int) { return 0.5f; }, [](float, float, float) { return 0.5f; }},
  };
  const kyxa::FrequencyBands bands(4, 125.0f, 8000.0f);
  for (const Case& c : cases) {
    HarmonicHRTF source(kyxa::Magnitude, 1, 4, 16, 48000.0f);
    // Coefficient i is scaled by i + 1, so a result taken from the wrong coefficient shows.
    // 16-point data has 16 / 2 + 1 = 9 bins.
    for (std::uint64_t i = 0; i < 4; ++i)
      for (int k = 0; k < 9; ++k) source.run(0, i)[k] = c.bin(k) * float(i + 1);
    kyxa::SHDataSet set;
    // Order 5 is allowed, but the source's 4 coefficients only reach order 1.
    ASSERT_TRUE(set.fromHRTFBands(source.hrtf, bands, 5));
    EXPECT_EQ(set.order, 1u);
    EXPECT_EQ(set.count, 4u);
    EXPECT_EQ(set.source, &source.hrtf);
    const float w = 3000.0f;
    // Counts the bands inside one bin interval and those crossing a bin, so the test fails if the
    // band edges stop covering both cases. For 0 .. 250 Hz, ceil(0.083) = 1 equals floor(0) + 1,
    // which is narrow.
    int narrow = 0, wide = 0;
    for (int b = 0; b < 4; ++b) {
      const float lo = b == 0 ? 0.0f : bands.edge(b - 1), hi = bands.edge(b);
      ASSERT_LE(hi, 8 * w);
      (std::ceil(hi / w) == std::floor(lo / w) + 1 ? narrow : wide)++;
      for (std::uint64_t i = 0; i < 4; ++i)
        EXPECT_NEAR(set.data()[b + i * 4], float(i + 1) * c.average(lo, hi, w), 1e-4f) << c.name << " band " << b;
    }
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 0);
  }
}

TEST(SHDataSet, FilteredFormMultipliesEveryBinByTheBandSpectraAndStopsAtOrderThree) {
  const std::uint64_t n = 8;
  HarmonicHRTF source(kyxa::Spectrum, 2, 25, n, 48000.0f);
  for (std::uint64_t ear = 0; ear < 2; ++ear)
    for (std::uint64_t i = 0; i < 25; ++i)
      for (std::uint64_t k = 0; k < n; ++k) source.run(ear, i)[k] = float(k + 1) + 0.1f * float(i) - float(ear);
  // Each pair of spectrum floats has 8 filter floats: 4 lanes for its first value, then 4 for its
  // second. The period of 7 used below keeps the 4 lanes of a group distinct.
  std::vector<float> bands(n / 2 * 8);
  for (std::size_t f = 0; f < bands.size(); ++f) bands[f] = 0.5f + 0.25f * float(f % 7);
  kyxa::SHDataSet set;
  // A filter table one pair short is refused.
  EXPECT_FALSE(set.fromConverted(source.hrtf, bands.data(), bands.size() - 8));
  ASSERT_TRUE(set.fromConverted(source.hrtf, bands.data(), bands.size()));
  EXPECT_EQ(set.order, 3u);
  EXPECT_EQ(set.count, 2u);
  EXPECT_EQ(set.layout, kyxa::SHDataSet::kLaneSpectra);
  ASSERT_EQ(set.size(), 16u * 2 * n / 2 * 8);
  for (std::uint64_t i : {0u, 7u, 15u}) {
    for (std::uint64_t ear = 0; ear < 2; ++ear) {
      const float* in = source.run(ear, i);
      const float* out = set.data() + (i * 2 + ear) * set.floatsPerChannel();
      for (int lane = 0; lane < 4; ++lane) {
        // The first pair holds two separate real values, each scaled by its own filter group; the
        // pairs after it are complex.
        EXPECT_FLOAT_EQ(out[lane], in[0] * bands[lane]);
        EXPECT_FLOAT_EQ(out[4 + lane], in[1] * bands[4 + lane]);
        // Complex product (a + bi)(c + di). For coefficient 0, ear 0, lane 0: a = 3, b = 4, c =
        // 0.75, d = 1.75, giving -4.75 and 8.25.
        const float a = in[2], b = in[3], c = bands[8 + lane], d = bands[12 + lane];
        EXPECT_FLOAT_EQ(out[8 + lane], c * a - d * b);
        EXPECT_FLOAT_EQ(out[12 + lane], d * a + c * b);
      }
    }
  }
}

TEST(SHDataSet, ABlockWithoutCoefficientsGivesOrderZero) {
  HarmonicHRTF source(kyxa::Spectrum, 1, 0, 8, 48000.0f);
  std::vector<float> bands(32, 1.0f);
  kyxa::SHDataSet set;
  ASSERT_TRUE(set.fromConverted(source.hrtf, bands.data(), bands.size()));
  EXPECT_EQ(set.order, 0u);
}

TEST(SHDataSet, TimeDomainFormOfTheBuiltInHRTFIsScaledAndAtMostOrderThree) {
  kyxa::HRTF hrtf;
  ASSERT_TRUE(kyxa::readBuiltinHRTF(hrtf));
  kyxa::SHDataSet set;
  ASSERT_TRUE(set.fromHRTFTimeDomain(hrtf, 256, 48000.0f, 9));
  EXPECT_LE(set.order, 3u);
  EXPECT_EQ(set.count, hrtf.channelCount);
  EXPECT_EQ(set.layout, kyxa::SHDataSet::kRealSamples);
  EXPECT_EQ(set.size(), (set.order + 1) * (set.order + 1) * set.count * set.length);
  float energy = 0.0f;
  for (std::uint64_t i = 0; i < set.size(); ++i) {
    ASSERT_TRUE(std::isfinite(set.data()[i]));
    energy += set.data()[i] * set.data()[i];
  }
  EXPECT_GT(energy, 0.0f);
}

TEST(ChannelLayout, AssignCopiesAndSelfAssignmentKeepsTheLayout) {
  kyxa::ChannelLayout a, b;
  a.initialize(5, 0);
  ASSERT_TRUE(a.prepare());
  b.initialize(1, 0);
  b.assign(a);
  EXPECT_EQ(b.type(), 5);
  EXPECT_EQ(b.channelCount(), 6u);
  EXPECT_TRUE(b.azimuths().has_value());
  kyxa::ChannelLayout plain;
  plain.initialize(4, 0);
  b.assign(plain);  // no azimuths: the derived data goes
  EXPECT_FALSE(b.azimuths().has_value());
  // An assign that dropped the old contents before copying would lose the six channels here.
  a.assign(a);
  EXPECT_EQ(a.channelCount(), 6u);
  a.clear();
  EXPECT_EQ(a.type(), 0);
  EXPECT_EQ(a.channelCount(), 0u);
}

TEST(ChannelLayout, SHMatrixRowsAreRaisedToFourAndCompactedToTheOrderReached) {
  kyxa::ChannelLayout ambisonic;
  ambisonic.initialize(7, 3);
  kyxa::SHDataSet matrix;
  ASSERT_TRUE(ambisonic.buildSHMatrix(1, matrix));
  EXPECT_EQ(matrix.count, 3u);
  EXPECT_EQ(matrix.length, 4u);
  EXPECT_EQ(matrix.data()[4 + 1], 1.0f);  // row 1 is the identity row
  // Order 2 needs 9 columns, which are padded to 12.
  ASSERT_TRUE(ambisonic.buildSHMatrix(2, matrix));
  EXPECT_EQ(matrix.length, 12u);

  // Loudspeaker decoders stop once an order no longer helps: rows are compacted
  // to the width of the order reached.
  int compacted = 0;
  for (int type : {1, 2, 4, 5, 6}) {
    kyxa::ChannelLayout speakers;
    speakers.initialize(type, 0);
    ASSERT_TRUE(speakers.prepare());
    ASSERT_TRUE(speakers.buildSHMatrix(5, matrix));
    // Integer division rounds the width up to a multiple of 4: order 2 gives (9 + 3) / 4 * 4 = 12,
    // order 3 stays at 16.
    const std::uint64_t w = ((matrix.order + 1) * (matrix.order + 1) + 3) / 4 * 4;
    EXPECT_EQ(matrix.length, w);
    compacted += matrix.order < 5;
    std::uint64_t reached = 0;
    // The reference rows keep the full (5 + 1)^2 = 36 columns, so row r starts at r * 36 there but
    // at r * w in the compacted matrix.
    std::vector<float> rows(speakers.channelCount() * 36);
    ASSERT_TRUE(speakers.computeDecoderMatrix(5, 36, rows.data(), reached));
    for (std::uint64_t r = 0; r < speakers.channelCount(); ++r)
      for (std::uint64_t k = 0; k < (matrix.order + 1) * (matrix.order + 1); ++k)
        ASSERT_FLOAT_EQ(matrix.data()[r * w + k], rows[r * 36 + k]) << type << " " << r << " " << k;
  }
  EXPECT_GT(compacted, 0);
}

}  // namespace
