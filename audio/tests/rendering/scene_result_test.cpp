#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometric/scene_result.h"
#include "propagation/source_group.h"
#include "tracing/decay_fit.h"
#include "tracing/meshed_scene.h"

namespace {

using namespace kyxa;

// The traced box room with a scene result asking for the pairs' intensity responses.
struct SceneResultFill : ::testing::Test, kyxa::testing::MeshedScene {
  SceneResultFill() : source(addSource({6.5f, 3.0f, 1.6f})) {
    // No quota scaled by the measured trace time: the group keeps its fine response
    // however slowly the run goes.
    context.currentParameters().flags &= ~0x8u;
    EXPECT_EQ(kyxAudio_CreateSceneResult(&result), 0);
    EXPECT_EQ(kyxAudio_SceneSetResult(scene, result), 0);
  }
  ~SceneResultFill() override {
    scene->result = nullptr;
    kyxAudio_DestroySceneResult(result);
  }
  void boxRoom() {
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
    ASSERT_NE(addMesh(shoebox(lo, hi), 0.3f, false), nullptr);
    place(listener->transform, {3.5f, 3.0f, 1.4f});
    listener->scalars[1] = source->scalars[1] = 1.5f;
  }
  // The group's traced band energies on its coarse axis.
  std::vector<float> coarseBand(int band) {
    const EnergyResponse& response = group()->response;
    std::vector<float> energies;
    for (std::uint32_t j = 0; j < response.coarseUsed; ++j)
      energies.push_back(response.coarse[std::uint64_t(j) * response.coarseFloats() + band]);
    return energies;
  }

  kyxAudioSource2_* source;
  kyxAudioSceneResult_* result = nullptr;
};

TEST_F(SceneResultFill, PairResponsesDecayAtTheTracedRate) {
  boxRoom();
  ASSERT_EQ(kyxAudio_SceneResultSetFlags(result, 0x2), 0);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_NE(group(), nullptr);
  ASSERT_EQ(kyxAudio_SceneResultLock(result), 0);
  std::uint64_t pair = 99;
  ASSERT_EQ(kyxAudio_SceneResultGetPairID(result, listener, source, &pair), 0);
  EXPECT_EQ(pair, 0u);
  float rate = 0.0f;
  std::uint64_t frames = 0, bands = 0;
  ASSERT_EQ(kyxAudio_SceneResultGetPairIntensityIRFormat(result, pair, &rate, &frames, &bands), 0);
  EXPECT_EQ(bands, 4u);
  EXPECT_EQ(rate, group()->response.fineRate);
  ASSERT_GT(frames, std::uint64_t(rate / 4));
  std::vector<float> response(frames);
  const EnergyResponse& traced = group()->response;
  for (std::uint64_t band = 0; band < bands; ++band) {
    ASSERT_EQ(kyxAudio_SceneResultGetPairIntensityIRBand(result, pair, band, response.data(), frames), 0);
    const double expected = kyxa::testing::schroederDecayTime(coarseBand(int(band)), 1.0 / traced.coarseRate, -25.0);
    EXPECT_NEAR(kyxa::testing::schroederDecayTime(response, 1.0 / rate, -25.0), expected, 0.1 * expected) << band;
  }
  EXPECT_NE(kyxAudio_SceneResultGetPairIntensityIRBand(result, pair, 4, response.data(), frames), 0);
  EXPECT_NE(kyxAudio_SceneResultGetPairIntensityIRBand(result, 1, 0, response.data(), frames), 0);
  ASSERT_EQ(kyxAudio_SceneResultUnlock(result), 0);
}

// The fill builds the pair descriptions it reads when the render passes are skipped,
// in full and in light updates.
TEST_F(SceneResultFill, PairsAreFilledWhileTheRenderPassesAreSkipped) {
  boxRoom();
  context.currentParameters().flags |= 0x20000u;
  ASSERT_EQ(kyxAudio_SceneResultSetFlags(result, 0x2), 0);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(context.updateSceneAsync(0.001, scene));
  context.finishSceneUpdate(scene);
  ASSERT_EQ(kyxAudio_SceneResultLock(result), 0);
  std::uint64_t pair = 99, frames = 0;
  ASSERT_EQ(kyxAudio_SceneResultGetPairID(result, listener, source, &pair), 0);
  ASSERT_EQ(kyxAudio_SceneResultGetPairIntensityIRFormat(result, pair, nullptr, &frames, nullptr), 0);
  ASSERT_GT(frames, 0u);
  std::vector<float> response(frames);
  ASSERT_EQ(kyxAudio_SceneResultGetPairIntensityIRBand(result, pair, 0, response.data(), frames), 0);
  double energy = 0.0;
  for (float value : response) energy += value;
  EXPECT_GT(energy, 0.0);
  ASSERT_EQ(kyxAudio_SceneResultUnlock(result), 0);
}

// Without a filling bit the result gets the context's bands and no pairs.
TEST_F(SceneResultFill, ARequestWithoutFillingGivesBandsAndNoPairs) {
  boxRoom();
  ASSERT_EQ(kyxAudio_SceneResultSetFlags(result, 0x1), 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_NE(group(), nullptr);
  const SceneResultHalf& half = result->readHalf();
  EXPECT_EQ(half.bands.size(), 4u);
  EXPECT_GT(half.bands[1].centre, half.bands[0].centre);
  EXPECT_EQ(half.readablePairs, 0u);
  std::uint64_t frames = 0;
  EXPECT_NE(kyxAudio_SceneResultGetPairIntensityIRFormat(result, 0, nullptr, &frames, nullptr), 0);
}

// A group on the coarse axis is a parametric pair: its items carry the late field,
// the traced decay times (curve A) and levels (curve B) at the band centres and the
// first-order directions.
TEST_F(SceneResultFill, ParametricPairsCarryTheirLateField) {
  boxRoom();
  context.currentParameters().flags = (context.currentParameters().flags | 0x8u) & ~0x4u;  // no fine responses
  ASSERT_EQ(kyxAudio_SceneResultSetFlags(result, 0x3a), 0);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_NE(group(), nullptr);
  EXPECT_EQ(group()->response.flags & 3u, 2u);
  const LateReverbParameters& traced = group()->lateReverb;
  const SceneResultHalf& half = result->readHalf();
  ASSERT_EQ(half.readablePairs, 1u);
  const ScenePairResult& item = half.pairs[0];
  ASSERT_EQ(item.lateFieldCurves[0].size(), 4u);
  ASSERT_EQ(item.lateFieldCurves[1].size(), 4u);
  for (std::size_t b = 0; b < 4; ++b) {
    EXPECT_EQ(item.lateFieldCurves[0][b].frequency, half.bands[b].centre);
    EXPECT_GT(item.lateFieldCurves[0][b].value, 0.1f) << b;  // a reverberant room's decay
    EXPECT_LT(item.lateFieldCurves[0][b].value, 1.0f) << b;
    EXPECT_NEAR(item.lateFieldCurves[0][b].value, traced.decay[b], 0.1f * traced.decay[b]);  // an update older
    EXPECT_GT(item.lateFieldCurves[1][b].value, 0.0f) << b;
  }
  ASSERT_EQ(item.lateFieldCoefficients.size(), 16u);
  EXPECT_GT(item.lateFieldCoefficients[0], 0.0f);  // the omnidirectional row
}

}  // namespace
