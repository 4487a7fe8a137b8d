#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometric/scene_result.h"
#include "propagation/source_group.h"
#include "rendering/jobs/render_snapshot.h"
#include "tracing/meshed_scene.h"

namespace {

using namespace kyxa;

// The traced 10 x 7 x 3 m box (absorption 0.3) with a first-order ambisonic
// listener and a scene result asking for the pairs' rendered responses.
struct TierSwitch : ::testing::Test, kyxa::testing::MeshedScene {
  TierSwitch() {
    replaceListener({0x3F, {7, 4}});
    source = addSource({6.5f, 3.0f, 1.6f});
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
    EXPECT_NE(addMesh(shoebox(lo, hi), 0.3f, false), nullptr);
    place(listener->transform, {3.5f, 3.0f, 1.4f});
    listener->scalars[1] = source->scalars[1] = 1.5f;
    // No quota scaled by the measured trace time: the tier follows flag 0x4 alone.
    context.currentParameters().flags &= ~0x8u;
    EXPECT_EQ(kyxAudio_CreateSceneResult(&result), 0);
    EXPECT_EQ(kyxAudio_SceneSetResult(scene, result), 0);
    EXPECT_EQ(kyxAudio_SceneResultSetFlags(result, 0x4), 0);
  }
  ~TierSwitch() override {
    scene->result = nullptr;
    kyxAudio_DestroySceneResult(result);
  }
  const RenderPair& pair() {
    const ListenerRenderState& state = *context.listenerRenderState(listener->renderStateIndex);
    return *state.pairs.slot(scene->update.render.pairs[0].renderPair);
  }
  // Band 0's energy of coarse record j, and of the fine samples it covers.
  float coarseEnergy(std::uint32_t j) {
    const EnergyResponse& r = group()->response;
    return r.coarse[std::uint64_t(j) * r.coarseFloats()];
  }
  double fineEnergy(std::uint32_t j, std::uint32_t binsPerRecord) {
    const EnergyResponse& r = group()->response;
    double sum = 0.0;
    for (std::uint32_t k = j * binsPerRecord; k < (j + 1) * binsPerRecord && k < r.bins.size(); ++k) {
      if (!r.bins[k].data) continue;
      const std::uint32_t stride = EnergyResponse::sampleFloats(r.bins[k].order);
      for (std::uint32_t i = 0; i < r.samplesPerBin; ++i) sum += r.bins[k].data[std::uint64_t(i) * stride];
    }
    return sum;
  }

  // The energy of the pair's rendered W channel from 50 ms after the direct sound
  // (3.007 m away) on; -1 without the one pair's item. Read under the result's lock.
  double reflectedEnergy() {
    const SceneResultHalf& half = result->readHalf();
    if (half.readablePairs != 1 || half.pairs[0].impulseResponse.channels() != 4) return -1.0;
    const SampleBuffer& response = half.pairs[0].impulseResponse;
    const auto from = std::uint64_t((3.007 / 343.0 + 0.05) * context.settings().sampleRate);
    double sum = 0.0;
    for (std::uint64_t f = from; f < response.frames(); ++f) sum += double(response.channel(0)[f]) * response.channel(0)[f];
    return sum;
  }

  kyxAudioSource2_* source = nullptr;
  kyxAudioSceneResult_* result = nullptr;
};

// A group traced on the coarse axis (its pair parametric) that gains the fine axis
// keeps what it traced: in the update of the switch, the fine samples of every
// coarse record hold that record's energy (the history blended with the new
// trace as on the coarse axis), and the pair's first convolution response has
// its reflections.
TEST_F(TierSwitch, AGroupMovedToTheFineAxisKeepsItsTracedEnergy) {
  context.currentParameters().flags &= ~0x4u;  // no high tier: coarse only
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_NE(group(), nullptr);
  ASSERT_EQ(group()->response.flags & 3u, 2u);
  ASSERT_EQ(pair().mode & 3u, kModeParametric);
  const std::uint32_t traced = group()->response.coarseUsed;
  ASSERT_GT(traced, 10u);

  context.currentParameters().flags |= 0x4u;
  ASSERT_TRUE(context.updateScene(0.1, scene));
  const EnergyResponse& r = group()->response;
  ASSERT_EQ(r.flags & 3u, 1u);
  EXPECT_EQ(pair().mode & 3u, kModeConvolution);
  const auto perRecord = std::uint32_t(std::lround(r.fineRate / (r.coarseRate * float(r.samplesPerBin))));
  ASSERT_EQ(perRecord, 2u);
  const std::uint32_t records = std::min(traced, std::min(r.coarseUsed, std::uint32_t(r.bins.size()) / perRecord));
  ASSERT_GT(records, traced / 2);
  double total = 0.0;
  for (std::uint32_t j = 0; j < records; ++j) {
    const float expected = coarseEnergy(j);
    total += expected;
    EXPECT_NEAR(fineEnergy(j, perRecord), expected, 1e-3 * expected + 1e-12) << j;
  }
  EXPECT_GT(total, 0.0);

  ASSERT_EQ(kyxAudio_SceneResultLock(result), 0);
  EXPECT_GT(reflectedEnergy(), 0.0);
  ASSERT_EQ(kyxAudio_SceneResultUnlock(result), 0);
}

}  // namespace
