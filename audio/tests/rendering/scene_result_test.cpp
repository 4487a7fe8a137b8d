#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "geometric/block_allocator.h"
#include "geometric/scene_result.h"
#include "propagation/source_group.h"
#include "rendering/jobs/render_snapshot.h"
#include "small_response.h"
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

  // A snapshot of the listener hearing the source (power 0.5) through one pair
  // description of the traced group per mode: 15 samples long, energy scale 2.
  void describe(RenderSnapshot& snapshot, SourceGroup& traced, std::initializer_list<std::uint32_t> modes) {
    RenderListenerRecord* record = snapshot.listeners.append();
    record->listener = listener;
    record->pairCount = std::uint32_t(modes.size());
    RenderSourceRecord* fed = snapshot.sources.append();
    fed->source = source;
    fed->power = 0.5f;
    ASSERT_TRUE(snapshot.pairSources.push(0));
    for (const std::uint32_t mode : modes) {
      RenderPairDescription* pair = snapshot.pairs.append();
      pair->group = &traced;
      pair->mode = mode;
      pair->responseLength = 15;
      pair->sampleRate = traced.response.fineRate;
      pair->energyScale = 2.0f;
      pair->sourceCount = 1;
    }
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

// Through the update: a first-order ambisonic listener's pair item receives the
// rendered response, silent until the direct sound arrives at its full delay.
TEST_F(SceneResultFill, TheRenderedResponseStartsWithTheDirectSound) {
  replaceListener({0x3F, {7, 4}});
  boxRoom();
  ASSERT_EQ(kyxAudio_SceneResultSetFlags(result, 0x6), 0);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_EQ(kyxAudio_SceneResultLock(result), 0);
  const SceneResultHalf& half = result->readHalf();
  ASSERT_EQ(half.readablePairs, 1u);
  const SampleBuffer& rendered = half.pairs[0].impulseResponse;
  ASSERT_EQ(rendered.channels(), 4u);
  const float rate = context.settings().sampleRate;
  const double distance = std::sqrt(3.0 * 3.0 + 0.2 * 0.2);
  const auto arrival = std::uint64_t(distance / 343.0 * rate);
  ASSERT_GT(rendered.frames(), arrival + std::uint64_t(rate / 4));
  std::uint64_t first = rendered.frames();
  for (std::uint64_t f = 0; f < rendered.frames() && first == rendered.frames(); ++f)
    if (rendered.channel(0)[f] != 0.0f) first = f;
  EXPECT_NEAR(double(first), double(arrival), 0.002 * rate);
  double tail = 0.0;
  for (std::uint64_t f = arrival + std::uint64_t(0.05 * rate); f < rendered.frames(); ++f)
    tail += double(rendered.channel(0)[f]) * rendered.channel(0)[f];
  EXPECT_GT(tail, 0.0);  // the reflections follow
  ASSERT_EQ(kyxAudio_SceneResultUnlock(result), 0);
}

// With the render passes skipped, a result asking for the rendered responses (4) still
// has the pairs rendered; asking for the intensity responses alone (2) fills the
// items without rendering anything.
TEST_F(SceneResultFill, RenderedResponsesAreMadeForTheResultWhileTheRenderPassesAreSkipped) {
  replaceListener({0x3F, {7, 4}});
  boxRoom();
  context.currentParameters().flags |= 0x20000u;
  struct Case {
    std::uint32_t request;
    bool rendered;
  };
  for (const Case c : {Case{0x2, false}, Case{0x4, true}}) {
    ASSERT_EQ(kyxAudio_SceneResultSetFlags(result, c.request), 0);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
    EXPECT_EQ(context.listenerRenderState(listener->renderStateIndex)->pairs.liveCount() > 0, c.rendered) << c.request;
    ASSERT_EQ(kyxAudio_SceneResultLock(result), 0);
    const SceneResultHalf& half = result->readHalf();
    ASSERT_EQ(half.readablePairs, 1u) << c.request;
    EXPECT_EQ(half.pairs[0].impulseResponse.frames() > 0, c.rendered) << c.request;
    if (c.request == 0x2) {
      EXPECT_FALSE(half.pairs[0].response.envelope.empty());
    }
    ASSERT_EQ(kyxAudio_SceneResultUnlock(result), 0);
    replaceListener({0x3F, {7, 4}});  // no render pair left over
    place(listener->transform, {3.5f, 3.0f, 1.4f});
    listener->scalars[1] = 1.5f;
  }
}

// One group's small response in both forms, one sound from +x in each: a
// convolution pair shorter than its bins and a parametric pair describe it.
TEST_F(SceneResultFill, ItemsCarryTheResponseStepsWithTheirHarmonics) {
  kyxa::BlockAllocator allocator;  // outlives the group's bins
  SourceGroup traced;
  EnergyResponse& r = traced.response;
  rendering_test::smallResponse(r, allocator);
  for (const float t : {0.004f, 0.013f, 0.025f}) r.addArrival({{1, 2, 3, 4}, 1, 0, 0, t, 0});
  RenderSnapshot snapshot;
  describe(snapshot, traced, {kModeConvolution, kModeParametric});  // 15 samples: inside the second bin
  SceneResultHalf half;
  context.fillSceneResultHalf(half, 0x6, snapshot);
  ASSERT_EQ(half.readablePairs, 2u);
  EXPECT_EQ(snapshot.pairs[1].resultItems, &half.pairs[1]);
  const float w = 0.2820948f * 10.0f, x = 0.48860252f * 10.0f;  // the fine records' directions

  const ScenePairResult& fine = half.pairs[0];
  EXPECT_EQ(fine.flags, 0x6u);
  EXPECT_EQ(fine.sourcePower, 0.5f);
  const PairIntensityResponse& steps = fine.response;
  ASSERT_EQ(steps.envelopeLength, 15u);
  ASSERT_EQ(steps.order, 1u);
  ASSERT_EQ(steps.harmonicEnvelope.size(), 15u * 4 * 4);
  for (int b = 0; b < 4; ++b) {
    EXPECT_EQ(steps.envelope[4 * 4 + b], float(b + 1));           // step 4
    EXPECT_EQ(steps.harmonicEnvelope[(4 * 4 + 0) * 4 + b], w);    // W in every band
    EXPECT_EQ(steps.harmonicEnvelope[(4 * 4 + 1) * 4 + b], 0.0f);  // Y
    EXPECT_EQ(steps.harmonicEnvelope[(13 * 4 + 3) * 4 + b], x);   // X of step 13
    EXPECT_EQ(steps.harmonicEnvelope[(5 * 4 + 0) * 4 + b], 0.0f);
  }

  const PairIntensityResponse& coarse = half.pairs[1].response;
  EXPECT_EQ(coarse.sampleRate, r.coarseRate);
  ASSERT_EQ(coarse.envelopeLength, r.coarseUsed);
  ASSERT_EQ(coarse.envelopeLength, 3u);
  ASSERT_EQ(coarse.harmonicEnvelope.size(), 3u * 4 * 4);
  for (std::uint64_t j = 0; j < 3; ++j)
    for (int b = 0; b < 4; ++b) {
      const float e = 2.0f * float(b + 1);  // the energy scale applies
      EXPECT_FLOAT_EQ(coarse.envelope[j * 4 + b], e) << j;
      EXPECT_FLOAT_EQ(coarse.harmonicEnvelope[(j * 4 + 0) * 4 + b], 0.2820948f * e);
      EXPECT_FLOAT_EQ(coarse.harmonicEnvelope[(j * 4 + 3) * 4 + b], 0.48860252f * e);
    }
}

// Every path of the group's map becomes an event at its mean arrival time with its
// energies scaled and its harmonics per unit energy; a path without energy keeps its
// raw energy-time sum as time and its harmonics as they are.
TEST_F(SceneResultFill, PathsBecomeEventsAtTheirMeanArrivalTime) {
  kyxa::BlockAllocator allocator;
  SourceGroup traced;
  EnergyResponse& r = traced.response;
  rendering_test::smallResponse(r, allocator);
  r.pathMap.accumulate({{1, 2, 3, 4}, 0, 1, 0, 0.0f, 7}, 0.01f, 1, 1.0f);  // from +y
  r.pathMap.accumulate({{1, 2, 3, 4}, 0, 1, 0, 0.0f, 7}, 0.03f, 1, 1.0f);
  r.pathMap.accumulate({{0, 0, 0, 0}, 0, 0, 1, 0.0f, 9}, 0.02f, 1, 1.0f);
  r.pathMap.find(9)->weightedTime = 0.5f;
  RenderSnapshot snapshot;
  describe(snapshot, traced, {kModeConvolution});
  SceneResultHalf half;
  context.fillSceneResultHalf(half, 0x2, snapshot);
  ASSERT_EQ(half.readablePairs, 1u);
  const PairIntensityResponse& response = half.pairs[0].response;
  int found = 0;
  for (const PathContribution& path : response.paths) {
    if (path.kind != 8) continue;
    ASSERT_EQ(path.order, 1u);
    const float* energy = response.bandValues.data() + path.bandOffset;
    const float* harmonics = response.coefficientValues.data() + path.coefficientOffset;
    if (energy[3] > 0.0f) {
      ++found;
      EXPECT_NEAR(path.arrivalTime, 0.02f, 1e-6f);
      for (int b = 0; b < 4; ++b) {
        EXPECT_FLOAT_EQ(energy[b], 2.0f * 2.0f * float(b + 1)) << b;  // two arrivals, scale 2
        EXPECT_FLOAT_EQ(harmonics[b], 0.2820948f) << b;               // W per unit energy
        EXPECT_FLOAT_EQ(harmonics[4 + b], 0.48860252f) << b;          // Y
        EXPECT_EQ(harmonics[12 + b], 0.0f) << b;                      // X
      }
    } else {
      found += 10;
      EXPECT_EQ(path.arrivalTime, 0.5f);
      for (int k = 0; k < 16; ++k) EXPECT_EQ(harmonics[k], 0.0f) << k;
    }
  }
  EXPECT_EQ(found, 11);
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

// A coarse group hands its whole direct sound to the result it writes, not only the
// delay: the pair carries the direct event with its band energies.
TEST_F(SceneResultFill, ACoarsePairKeepsItsDirectSound) {
  boxRoom();
  source->flags &= ~0x40u;
  ASSERT_EQ(kyxAudio_SceneResultSetFlags(result, 0x2), 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_NE(group(), nullptr);
  EXPECT_EQ(group()->response.flags & 1u, 0u);
  const SceneResultHalf& half = result->readHalf();
  ASSERT_EQ(half.readablePairs, 1u);
  const PairIntensityResponse& response = half.pairs[0].response;
  float direct = 0.0f;
  for (const PathContribution& path : response.paths)
    if (path.kind == 1) direct += response.bandValues[path.bandOffset];
  EXPECT_GT(direct, 0.0f);
}

// A parametric pair's late field is its group's estimate from this update's tracing,
// not the copy its description took before the trace.
TEST_F(SceneResultFill, AParametricPairTakesItsGroupsLatestLateField) {
  boxRoom();
  source->flags &= ~0x40u;  // a coarse group, whose histogram gives the estimate
  context.currentParameters().flags |= 0x8u;
  ASSERT_EQ(kyxAudio_SceneResultSetFlags(result, 0x2), 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_NE(group(), nullptr);
  const LateReverbParameters& estimate = group()->lateReverb;
  ASSERT_GT(estimate.decay[0], 0.0f);
  RenderSnapshot& described = scene->update.render;
  ASSERT_EQ(described.pairs.size(), 1u);
  described.pairs[0].mode |= kModeParametric;
  described.pairs[0].lateReverb = LateReverbParameters{};
  SceneResultHalf half;
  context.fillSceneResultHalf(half, 0x18, described);
  ASSERT_EQ(half.readablePairs, 1u);
  const std::vector<CurvePoint>& decay = half.pairs[0].lateFieldCurves[0];
  ASSERT_EQ(decay.size(), 4u);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(decay[b].value, estimate.decay[b]) << b;
  EXPECT_EQ(half.pairs[0].lateFieldCurves[1][0].value, estimate.energy[0]);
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

// The direct event's energies and second value, summed over the response's kind-1
// events.
struct DirectEvent {
  float energy = 0.0f;
  float time = 0.0f;
  float second = 0.0f;
  int count = 0;
};
DirectEvent directEvent(const PairIntensityResponse& response) {
  DirectEvent event;
  for (const PathContribution& path : response.paths) {
    if (path.kind != 1) continue;
    ++event.count;
    event.time += path.arrivalTime;
    event.second += path.secondValue;
    for (int b = 0; b < 4; ++b) event.energy += response.bandValues[path.bandOffset + b];
  }
  return event;
}

// The refill of an update's items takes the direct sound as the group publishes it
// now, with the sum of its two further delay terms as the event's second value;
// items that ask for no intensity response are left as they are. Like the paths,
// the event's time counts from the response's origin, which the item keeps as its
// time offset (readers add it back to every arrival).
TEST_F(SceneResultFill, TheRefillTakesTheGroupsDirectSoundAsPublishedNow) {
  kyxa::BlockAllocator allocator;
  SourceGroup traced;
  rendering_test::smallResponse(traced.response, allocator);
  DirectResponse described;
  for (DirectResponse* direct : {&described, &traced.published}) {
    float* bin = direct->resize(1);
    ASSERT_NE(bin, nullptr);
    for (int b = 0; b < 4; ++b) bin[b] = direct == &described ? 1.0f : 2.0f;
    for (int b = 0; b < 4; ++b) bin[4 + b] = bin[b] * 0.2820948f;
    direct->minimumDelay = 0.01f;
  }
  traced.published.spare[0] = 0.001f;
  traced.published.spare[1] = 0.002f;
  RenderSnapshot snapshot;
  describe(snapshot, traced, {kModeConvolution, kModeConvolution});
  for (RenderPairDescription& pair : snapshot.pairs) {
    pair.responseLength = 8;
    pair.energyScale = 1.0f;
    pair.direct = &described;
    pair.timeOffset = 0.004f;
  }
  SceneResultHalf half;
  context.fillSceneResultHalf(half, 0x2, snapshot);
  ASSERT_EQ(half.readablePairs, 2u);
  EXPECT_EQ(directEvent(half.pairs[0].response).energy, 4.0f);  // the description's copy
  half.pairs[1].flags = 0x8;  // one item that asks for a curve only
  context.fillSceneResult(*scene, snapshot);
  const DirectEvent refilled = directEvent(half.pairs[0].response);
  EXPECT_EQ(refilled.count, 1);
  EXPECT_EQ(refilled.energy, 8.0f);
  EXPECT_FLOAT_EQ(refilled.second, 0.003f);
  EXPECT_FLOAT_EQ(refilled.time + half.pairs[0].timeOffset, 0.01f);
  EXPECT_EQ(directEvent(half.pairs[1].response).energy, 4.0f);
}

// Synchronous updates with diffraction end with that refill: in the update whose
// trace first finds the way over a wall, the result's direct event is the direct
// sound blended with that diffracted path, not the blocked one published before
// the trace.
TEST_F(SceneResultFill, ASynchronousUpdateWithDiffractionEndsWithTheRefill) {
  ASSERT_EQ(context.currentParameters().flags & 0x1002u, 0x1002u);
  const float lo[3] = {5.0f, -20.0f, 0.0f}, hi[3] = {5.2f, 20.0f, 2.0f};
  ASSERT_NE(addMesh(closedBox(lo, hi, 1), 0.3f, true), nullptr);
  place(listener->transform, {3.5f, 0.0f, 1.0f});
  place(source->transform, {6.7f, 0.0f, 1.0f});
  ASSERT_EQ(kyxAudio_SceneResultSetFlags(result, 0x2), 0);
  for (int i = 0; i < 6 && scene->update.propagation.tracedPaths.size() == 0; ++i)
    ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_GT(scene->update.propagation.tracedPaths.size(), 0u);
  ASSERT_NE(group(), nullptr);
  const DirectResponse& published = group()->published;
  ASSERT_NE(published.flags & DirectResponse::kAroundObstacles, 0u);
  float energy = 0.0f;
  for (std::uint32_t i = 0; i < published.binCount; ++i)
    for (int b = 0; b < 4; ++b) energy += published.bin(i)[b];
  const SceneResultHalf& half = result->readHalf();
  ASSERT_EQ(half.readablePairs, 1u);
  const DirectEvent event = directEvent(half.pairs[0].response);
  ASSERT_EQ(event.count, 1);
  EXPECT_FLOAT_EQ(event.energy, energy);
}

}  // namespace
