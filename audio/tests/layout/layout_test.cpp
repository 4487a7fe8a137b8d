/*
 * Covers two parts: FrequencyResponse, a curve of points joined by straight lines, and
 * ChannelLayout, which turns a layout type into channels, panning gains and decoder matrices. A
 * layout goes through initialize and then prepare before it can pan or decode to speakers. The
 * ambisonic layout at the end decodes without prepare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/frequency_response.h"
#include "dsp/layout/channel_layout.h"

namespace {

using kyxa::ChannelLayout;
using kyxa::FrequencyResponse;

FrequencyResponse curve(std::initializer_list<FrequencyResponse::Point> points) {
  FrequencyResponse c;
  for (auto p : points) c.setPoint(p.frequency, p.value);
  return c;
}

TEST(FrequencyResponse, EvaluatesAndAveragesPiecewiseLinearly) {
  FrequencyResponse empty;
  // An empty curve evaluates to 0 but averages to 1 over a band.
  EXPECT_EQ(empty.evaluate(100), 0.0f);
  EXPECT_EQ(empty.getBandValue(100, 200), 1.0f);
  struct Case {
    FrequencyResponse c;
    float lo, hi, mean;
  };
  // Each mean is the area under the curve divided by the band width. The tent from 100 to 300
  // rises from 0.5 to 1 and falls back, giving 0.75, and swapped bounds give the same. Beyond the
  // outermost points the end value holds.
  Case cases[] = {
      {curve({{100, 0}, {300, 1}}), 100, 300, 0.5f},
      {curve({{0, 0}, {200, 1}, {400, 0}}), 0, 400, 0.5f},
      {curve({{0, 0}, {200, 1}, {400, 0}}), 100, 300, 0.75f},
      {curve({{0, 0}, {200, 1}, {400, 0}}), 300, 100, 0.75f},
      {curve({{100, 2}, {300, 4}}), 10, 50, 2.0f},
      {curve({{100, 2}, {300, 4}}), 500, 900, 4.0f},
      {curve({{100, 2}, {300, 4}}), 150, 250, 3.0f},
      {FrequencyResponse(0.3f), 10, 30000, 0.3f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.c.getBandValue(c.lo, c.hi), c.mean, 1e-6) << c.lo << "-" << c.hi;
  auto c = curve({{100, 2}, {300, 4}});
  EXPECT_EQ(c.evaluate(50), 2.0f);
  EXPECT_EQ(c.evaluate(1000), 4.0f);
  EXPECT_FLOAT_EQ(c.evaluate(200), 3.0f);
}

TEST(FrequencyResponse, SetPointInsertsReplacesAndGrows) {
  FrequencyResponse c;
  c.setPoint(200, 1);
  c.setPoint(100, 2);
  c.setPoint(200, 3);
  ASSERT_EQ(c.points().size(), 2u);
  EXPECT_EQ(c.points()[0].frequency, 100);
  EXPECT_EQ(c.points()[1].value, 3);
  // Seven more points make nine, for which a capacity of exactly 16 is expected.
  for (int i = 0; i < 7; ++i) c.setPoint(1000.0f + float(i), 0);
  EXPECT_EQ(c.points().size(), 9u);
  EXPECT_EQ(c.points().capacity(), 16u);
}

TEST(ChannelLayout, TypesGiveTheirChannelsAndAzimuthOrder) {
  ChannelLayout layout;
  layout.initialize(5, 2);
  EXPECT_EQ(layout.channelCount(), 6u);
  ASSERT_TRUE(layout.prepare());
  const auto& list = *layout.azimuths();
  // Five entries for six channels: channel 3, the LFE, has no azimuth. The order starts at channel
  // 2 and goes round by way of the left channel, 0.
  std::uint64_t order[] = {2, 0, 4, 5, 1};
  ASSERT_EQ(list.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i].channel, order[i]);
  layout.initialize(7, 0);
  EXPECT_EQ(layout.channelCount(), 4u);
  layout.initialize(1, 0);
  EXPECT_EQ(layout.channelCount(), 1u);
  float up[3] = {0, 1, 0};
  // Straight up has no horizontal part, so this pins the value given to that special case.
  EXPECT_FLOAT_EQ(ChannelLayout::azimuthOf(up), 1.5f * std::numbers::pi_v<float>);
}

TEST(ChannelLayout, StereoPanningIsConstantPower) {
  ChannelLayout stereo;
  stereo.initialize(2, 2);
  float gains[2];
  float ahead[3] = {0, 0, -1}, left[3] = {-1, 0, 0};
  EXPECT_FALSE(stereo.computePanningGains(ahead, gains));  // not prepared
  ASSERT_TRUE(stereo.prepare());
  ASSERT_TRUE(stereo.computePanningGains(ahead, gains));
  // 0.7071068 squared is one half, so the two powers add up to 1.
  EXPECT_NEAR(gains[0], 0.7071068f, 1e-6);
  EXPECT_NEAR(gains[1], 0.7071068f, 1e-6);
  ASSERT_TRUE(stereo.computePanningGains(left, gains));
  EXPECT_NEAR(gains[0], 1.0f, 1e-6);
  EXPECT_NEAR(gains[1], 0.0f, 1e-6);
}

TEST(ChannelLayout, DecodersForMonoStereoFiveOneAndAmbisonics) {
  ChannelLayout mono;
  mono.initialize(1, 1);
  ASSERT_TRUE(mono.prepare());
  std::vector<float> m(16, 9.0f);
  std::uint64_t reached = 99;
  ASSERT_TRUE(mono.computeDecoderMatrix(3, 16, m.data(), reached));
  EXPECT_LE(reached, 1u);
  // This is the square root of 4 pi, the inverse of the constant basis value 0.2820948, so the
  // order 0 signal of a plane wave comes out at gain 1.
  EXPECT_NEAR(m[0], 3.5449077f, 1e-3);

  ChannelLayout never;
  never.initialize(2, 2);
  EXPECT_FALSE(never.computeDecoderMatrix(3, 16, m.data(), reached));

  for (int type : {2, 5}) {
    ChannelLayout layout;
    layout.initialize(type, 0);
    ASSERT_TRUE(layout.prepare());
    // One row per output channel; 16 columns hold the (3 + 1)^2 coefficients of order 3.
    const std::uint64_t q = layout.channelCount(), stride = 16;
    std::vector<float> matrix(q * stride, 0.0f);
    ASSERT_TRUE(layout.computeDecoderMatrix(3, stride, matrix.data(), reached)) << type;
    EXPECT_GE(reached, 1u);
    // Decoding a plane wave from the left favours the left channel (channel 0).
    float basis[16] = {0.2820948f, 0, 0, -0.48860252f};
    float left = 0, right = 0;
    // Just orders 0 and 1 are summed, the four coefficients that basis sets for the direction (-1,
    // 0, 0).
    for (int k = 0; k < 4; ++k) {
      left += matrix[0 * stride + k] * basis[k];
      right += matrix[1 * stride + k] * basis[k];
    }
    EXPECT_GT(left, right) << type;
    if (type == 5) {
      for (std::uint64_t k = 0; k < 4; ++k) EXPECT_EQ(matrix[3 * stride + k], 0.0f);  // the LFE gets nothing
    }
  }

  ChannelLayout ambisonic;
  ambisonic.initialize(7, 9);
  // The stride of 12 exceeds the 9 coefficients of order 2; the fill value 5 shows that the three
  // spare columns of each row are left alone.
  std::vector<float> identity(9 * 12, 5.0f);
  ASSERT_TRUE(ambisonic.computeDecoderMatrix(2, 12, identity.data(), reached));
  EXPECT_EQ(reached, 2u);
  for (int c = 0; c < 9; ++c)
    for (int k = 0; k < 12; ++k) EXPECT_EQ(identity[c * 12 + k], k < 9 ? (c == k ? 1.0f : 0.0f) : 5.0f);
}

}  // namespace
