/*
 * Checks how a pair's response turns paths and an envelope into per-band samples, and how a scene
 * result hands its finished half to readers. The response and addPath helpers build small inputs;
 * getBandResponse then renders one band into a caller's buffer of a given length. The result tests
 * write one half, flip, and read it back, then look up single fields by number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "geometric/scene_result.h"

namespace {

using kyxa::PairIntensityResponse;
using kyxa::PathContribution;

PairIntensityResponse response(std::uint64_t bands, float rate = 48000.0f) {
  PairIntensityResponse r;
  r.bandCount = bands;
  r.sampleRate = rate;
  return r;
}

void addPath(PairIntensityResponse& r, float time, std::uint64_t order, std::vector<float> bands) {
  // A path of order n carries (n + 1) squared coefficients per band. Their value is filler, as
  // these tests look at offsets and band energies.
  std::vector<float> coefficients((order + 1) * (order + 1) * r.bandCount, 0.5f);
  PathContribution path;
  path.arrivalTime = time;
  path.order = order;
  r.addPath(path, bands.data(), coefficients.data());
}

TEST(PairIntensityResponse, PathsLandAtTheirArrivalSampleAndEqualArrivalsAdd) {
  PairIntensityResponse r = response(2);
  addPath(r, 0.5f, 1, {3.0f, 4.0f});
  // 0.5 s x 48000 is sample 24000, so the extent must reach at least 24001.
  EXPECT_GE(r.pathExtent, 24001u);
  // Starting from -1 shows that samples without a path are written as zero rather than skipped.
  std::vector<float> out(24001, -1.0f);
  ASSERT_TRUE(r.getBandResponse(1, 24001, out.data()));
  EXPECT_FLOAT_EQ(out[24000], 4.0f);
  EXPECT_FLOAT_EQ(out[23999], 0.0f);

  // One sample shorter, the buffer ends just before the path, which must be left out and not moved
  // to the last sample.
  std::vector<float> shorter(24000, -1.0f);
  ASSERT_TRUE(r.getBandResponse(1, 24000, shorter.data()));
  for (float v : shorter) ASSERT_EQ(v, 0.0f);

  addPath(r, 0.01f, 1, {1.0f, 2.0f});
  addPath(r, 0.01f, 1, {10.0f, 20.0f});
  ASSERT_TRUE(r.getBandResponse(0, 1000, out.data()));
  EXPECT_FLOAT_EQ(out[480], 11.0f);
}

TEST(PairIntensityResponse, EnvelopeFillsTheFirstStepsThenZeros) {
  PairIntensityResponse r = response(2);
  r.envelopeLength = 10;
  // The envelope is interleaved by step: band 0 gets i and band 1 gets 100 + i.
  for (int i = 0; i < 10; ++i) r.envelope.insert(r.envelope.end(), {float(i), float(100 + i)});
  std::vector<float> four(4), twelve(12, -1.0f);
  ASSERT_TRUE(r.getBandResponse(1, 4, four.data()));
  EXPECT_EQ(four, (std::vector<float>{100, 101, 102, 103}));
  // The added 1e-7 s is about 0.005 of a sample. It keeps rounding from placing the path at sample
  // 10 instead of 11.
  addPath(r, 11.0f / 48000.0f + 1e-7f, 0, {0.0f, 7.0f});
  ASSERT_TRUE(r.getBandResponse(1, 12, twelve.data()));
  EXPECT_EQ(twelve, (std::vector<float>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 0, 7}));
}

TEST(PairIntensityResponse, ValueArraysAdvanceByTheOrdersCoefficientCount) {
  PairIntensityResponse r = response(4);
  addPath(r, 0.0f, 3, {1, 2, 3, 4});
  // Order 3 takes 16 coefficients x 4 bands = 64 values, and the order 1 path after it takes 4 x 4
  // = 16 more, ending at 80.
  EXPECT_EQ(r.coefficientWriteOffset, 64u);
  EXPECT_EQ(r.bandWriteOffset, 4u);
  addPath(r, 0.0f, 1, {1, 2, 3, 4});
  EXPECT_EQ(r.coefficientWriteOffset, 80u);
  ASSERT_EQ(r.paths.size(), 2u);
  EXPECT_EQ(r.paths[1].coefficientOffset, 64u);
  EXPECT_EQ(r.paths[1].bandOffset, 4u);
  EXPECT_GE(r.coefficientValues.size(), 80u);
  for (int i = 0; i < 9; ++i) addPath(r, 0.0f, 1, {1, 2, 3, 4});
  EXPECT_EQ(r.paths.capacity(), 16u);
  EXPECT_FLOAT_EQ(r.bandValues[r.paths[10].bandOffset + 3], 4.0f);
}

TEST(PairIntensityResponse, RefusesABandAtOrAboveItsCount) {
  PairIntensityResponse r = response(4);
  float out[3] = {-1, -1, -1};
  EXPECT_FALSE(r.getBandResponse(4, 3, out));
  EXPECT_FALSE(r.getBandResponse(9, 3, out));
  // A refused band leaves the caller's buffer untouched.
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_TRUE(r.getBandResponse(3, 3, out));
}

TEST(SceneResult, ReadersHoldTheHalvesAndTheUpdateFlipsOnlyWhenFree) {
  kyxAudioSceneResult_ result;
  result.writeHalf().readablePairs = 7;
  EXPECT_EQ(result.readHalf().readablePairs, 0u);
  result.lock();
  // A held reader lock makes the flip fail, so the half being read cannot change underneath it.
  // The update has to try again after the unlock.
  EXPECT_FALSE(result.flip());
  result.unlock();
  EXPECT_TRUE(result.flip());
  EXPECT_EQ(result.readHalf().readablePairs, 7u);
  EXPECT_EQ(result.front(), 1u);
}

TEST(SceneResult, PropertiesReadTheirFields) {
  kyxa::SceneResultHalf half;
  for (int i = 0; i < 8; ++i) half.counts[i] = 10 + std::uint64_t(i);
  half.syncDuration = 0.25f;
  half.asyncDuration = 0.5f;
  half.listenerLoadSum = 2.0f;
  half.largestLatency = 3.0f;
  // Numbers do not follow the order of the counts: 11 reads counts[6] and 8 reads counts[7], while
  // 6 and 7 are the two durations.
  const std::vector<std::pair<int, float>> cases = {{0, 10}, {5, 15}, {11, 16}, {8, 17}, {6, 0.25f},
                                                    {7, 0.5f}, {9, 2},  {10, 0},  {12, 3}};
  for (auto [number, expected] : cases) {
    float value = -1;
    ASSERT_TRUE(half.property(number, value)) << number;
    EXPECT_FLOAT_EQ(value, expected) << number;
  }
  float value = 0;
  EXPECT_FALSE(half.property(13, value));
  EXPECT_FALSE(half.property(-1, value));
}

}  // namespace
