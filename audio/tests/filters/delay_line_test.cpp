#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/filters/delay_line.h"

namespace {

using kyxa::DelayLine;

struct Line {
  DelayLine line;
  kyxa::SampleBuffer in, out;
  std::uint64_t written = 0;
  explicit Line(float maxRate = 0.1f) {
    DelayLine::Config config;
    config.sampleRate = 1000.0f;
    config.maxDelay = 0.5f;
    config.extraFrames = 64;
    config.maxRate = maxRate;
    EXPECT_TRUE(line.configure(config));
    in.resize(1, 50);
  }
  // A ramp input: sample value = its frame number.
  std::vector<float> block() {
    for (int f = 0; f < 50; ++f) in.channel(0)[f] = float(written + f);
    written += 50;
    EXPECT_TRUE(line.process(in, out, 50));
    return {out.channel(0), out.channel(0) + 50};
  }
};

TEST(DelayLine, ConstantDelayReadsTheInputThatManyFramesBack) {
  Line l(10.0f);
  l.line.targetDelay = 0.0204f;
  // Each block closes half the gap until it is within half a frame, then snaps.
  for (int i = 0; i < 8; ++i) l.block();
  EXPECT_EQ(l.line.currentDelay(), 0.0204f);
  auto out = l.block();
  const float first = float(l.written - 50);
  for (int f = 0; f < 50; ++f) EXPECT_NEAR(out[f], first + float(f) - 20.4f, 2e-3) << f;
}

TEST(DelayLine, GlidesAtTheRateLimitAndHintsAboveItAreUsedAsGiven) {
  Line l;
  l.line.targetDelay = 0.2f;
  l.block();
  EXPECT_NEAR(l.line.currentDelay(), 0.1f * 0.05f, 1e-6);  // maxRate * T
  Line hinted;
  hinted.line.targetDelay = 0.2f;
  hinted.line.rateHint = 0.2f;
  hinted.block();
  EXPECT_NEAR(hinted.line.currentDelay(), 0.2f * 0.05f, 1e-6);
  Line capped(10.0f);
  capped.line.targetDelay = 2.0f;  // above the maximum: stops there
  for (int i = 0; i < 20; ++i) capped.block();
  EXPECT_NEAR(capped.line.currentDelay(), 0.5f, 1e-6);
}

// A hint of one second per second or more would stop the read head (step 0) or
// run it backwards; the delay grows just below that and the output stays finite.
TEST(DelayLine, HintsOfOneSecondPerSecondKeepTheReadHeadMoving) {
  for (float hint : {1.0f, 3.0f}) {
    Line l;
    l.line.targetDelay = 0.4f;
    l.line.rateHint = hint;
    auto out = l.block();
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LT(l.line.currentDelay(), 0.05f + 1e-6f);
  }
}

TEST(DelayLine, ReadsAcrossTheRingEndInterpolatingWithFrameZero) {
  const float ring[4] = {10, 20, 30, 40};
  float out[3];
  kyxa::readInterpolated(out, ring, 2.5f, 4.0f, 0.5f, 3);
  EXPECT_FLOAT_EQ(out[0], 35.0f);
  EXPECT_FLOAT_EQ(out[1], 40.0f);
  EXPECT_FLOAT_EQ(out[2], 25.0f);  // between the last frame and frame 0
}

TEST(MultiTapDelay, SlotsAreReusedLastFreedFirst) {
  kyxa::MultiTapDelay taps;
  kyxa::MultiTapDelay::Config config;
  config.rows = 2;
  config.tapStride = 3;
  ASSERT_TRUE(taps.configure(config));
  for (std::uint32_t key = 1; key <= 8; ++key) {
    auto* tap = taps.allocateTap(key * 7);
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->slot, key - 1);
  }
  EXPECT_GE(taps.tapState().columns(), 8u * 3 * 2);
  ASSERT_TRUE(taps.freeTap(3 * 7));  // slot 2
  ASSERT_TRUE(taps.freeTap(6 * 7));  // slot 5
  EXPECT_EQ(taps.allocateTap(100)->slot, 5u);
  EXPECT_EQ(taps.allocateTap(101)->slot, 2u);
  EXPECT_NE(taps.findTap(100), nullptr);
  EXPECT_EQ(taps.findTap(3 * 7), nullptr);
}

TEST(HashMap, RehashesToThePrimeTable) {
  kyxa::HashMap<int> map(1.0f);
  for (std::uint32_t key = 1; key <= 23; ++key) ASSERT_NE(map.insert(key, key), nullptr);
  EXPECT_EQ(map.bucketCount(), 23u);
  map.insert(24, 24);
  EXPECT_EQ(map.bucketCount(), 53u);
  for (std::uint32_t key = 1; key <= 24; ++key) EXPECT_NE(map.find(key), nullptr);
}

}  // namespace
