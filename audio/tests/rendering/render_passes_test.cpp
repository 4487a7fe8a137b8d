#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dsp/hrtf/builtin_hrtf.h"
#include "dsp/hrtf/hrtf.h"
#include "geometric/scene_result.h"
#include "propagation/source_group.h"
#include "rendering/jobs/render_snapshot.h"
#include "render_fixture.h"
#include "support/processor_time.h"

namespace rendering_test {
namespace {

constexpr float kW = 0.2820948f, kY1 = 0.48860252f;

// First-order ambisonic listeners at the origin and a source of 1 W 10 m away on +x,
// all in the scene, so that scene updates make and feed their pairs.
struct RenderPasses : RenderFixture {
  kyxAudioSource2_* source = addSceneSource();

  kyxAudioSource2_* addSceneSource() {
    kyxAudioSource2_* made = addSource();
    made->soundPower = 1.0f;
    made->transform.columns[3][0] = 10.0f;
    scene->sources.push_back(made);
    return made;
  }
  // The W and X channels of blocks read after an impulse, one block per write.
  struct Heard {
    std::vector<float> w, x;
  };
  Heard hear(kyxAudioListener_* listener, int blocks = 12) {
    std::vector<float> impulse(kFrames, 0.0f), silence(kFrames, 0.0f);
    impulse[0] = 1.0f;
    Heard heard;
    for (int b = 0; b < blocks; ++b) {
      write(source, b == 0 ? impulse : silence);
      std::vector<float> out(4 * kFrames, 0.0f);
      const kyxa::AudioBlockIO io{nullptr, out.data(), nullptr, listener, 4, kFrames};
      EXPECT_TRUE(context.readListener(&io, 1));
      for (std::uint64_t f = 0; f < kFrames; ++f) {
        heard.w.push_back(out[4 * f]);
        heard.x.push_back(out[4 * f + 3]);
      }
    }
    return heard;
  }
  std::uint64_t firstArrival(const std::vector<float>& samples) {
    std::uint64_t peak = 0;
    for (std::uint64_t f = 0; f < samples.size(); ++f)
      if (std::fabs(samples[f]) > std::fabs(samples[peak])) peak = f;
    return peak;
  }
  float travelFrames() { return 10.0f / 343.0f * context.settings().sampleRate; }
};

TEST_F(RenderPasses, AnUpdateMakesThePairAndItsDirectSoundIsHeardAfterTheTravelTime) {
  for (const std::uint64_t workers : {1u, 2u}) {
    kyxAudioListener_* listener = addAmbisonicListener();
    context.currentParameters().tracingThreadCount = workers;
    update();
    kyxa::ListenerRenderState& listenerState = state(listener);
    ASSERT_EQ(listenerState.pairs.liveCount(), 1u) << workers;
    const kyxa::RenderPair& pair = *listenerState.pairs.slot(0);
    ASSERT_EQ(pair.entries.size(), 1u);
    EXPECT_EQ(pair.entries[0].state, &state(source));
    EXPECT_NEAR(pair.entries[0].gain.target, 1.0f, 1e-3f);  // sqrt(1 W), the distance law left to the response
    EXPECT_GE(pair.mainFilter, 0);

    const Heard heard = hear(listener);
    const std::uint64_t at = firstArrival(heard.w);
    EXPECT_GE(float(at), travelFrames() - 1.0f) << workers;
    EXPECT_LE(float(at), travelFrames() + 0.01f * context.settings().sampleRate + kFrames) << workers;
    const float impedance = scene->air.density * scene->air.speedOfSound;  // the energy scale
    const float amplitude = std::sqrt(impedance / (4.0f * 3.14159265f * 101.0f));  // free field at 10 m
    EXPECT_NEAR(heard.w[at], kW * amplitude, 0.2f * kW * amplitude) << workers;
    EXPECT_NEAR(heard.x[at] / heard.w[at], kY1 / kW, 0.05f) << workers;  // from +x
    for (std::uint64_t f = 0; f + 1 < std::uint64_t(travelFrames()); ++f)
      ASSERT_LT(std::fabs(heard.w[f]), 1e-4f * amplitude) << f;  // nothing before the direct sound
    context.destroyListener(listener);
    scene->listeners.clear();
    context.updatePool().waitIdle();
  }
}

TEST_F(RenderPasses, ABinauralListenerHearsTheSourceLouderInOneEar) {
  kyxa::HRTF hrtf;
  ASSERT_TRUE(kyxa::readBuiltinHRTF(hrtf));
  const kyxAudioListenerConfiguration configuration{0x3F, {3, 2}};
  kyxAudioListener_* listener = context.createListener(&configuration);
  listener->directGainDb = 0.0f;
  listener->radius = 0.0f;
  listener->hrtf = &hrtf;
  scene->listeners.push_back(listener);
  update();
  ASSERT_NE(listener->sharedHRTF, nullptr);
  ASSERT_EQ(listener->sharedHRTF->object, &hrtf);
  std::vector<float> impulse(kFrames, 0.0f), silence(kFrames, 0.0f);
  impulse[0] = 1.0f;
  double ears[2] = {0.0, 0.0};
  std::uint64_t first = ~0ull;
  for (int b = 0; b < 16; ++b) {
    write(source, b == 0 ? impulse : silence);
    const std::vector<float> out = read(listener);
    for (std::uint64_t f = 0; f < kFrames; ++f) {
      for (int e = 0; e < 2; ++e) ears[e] += double(out[2 * f + e]) * out[2 * f + e];
      if (first == ~0ull && std::fabs(out[2 * f]) + std::fabs(out[2 * f + 1]) > 1e-5f) first = b * kFrames + f;
    }
  }
  EXPECT_GT(ears[0] + ears[1], 1e-7);
  EXPECT_GT(std::max(ears[0], ears[1]), 2.0 * std::min(ears[0], ears[1]));  // from the side
  EXPECT_GE(float(first), travelFrames() - 1.0f);
}

// Without an HRTF of its own a binaural listener takes the context's default, which
// the first update that needs it loads from the built-in data set.
TEST_F(RenderPasses, ABinauralListenerWithoutAnHRTFGetsTheBuiltInOneOnFirstNeed) {
  addAmbisonicListener();
  update();
  EXPECT_EQ(context.internalHRTF().channelCount, 0u);  // no binaural listener yet
  const kyxAudioListenerConfiguration configuration{0x3F, {3, 2}};
  kyxAudioListener_* listener = context.createListener(&configuration);
  listener->radius = 0.0f;
  scene->listeners.push_back(listener);
  update();
  EXPECT_EQ(context.internalHRTF().channelCount, 2u);
  ASSERT_NE(listener->sharedHRTF, nullptr);
  EXPECT_EQ(listener->sharedHRTF->object, &context.internalHRTF());
  EXPECT_TRUE(listener->sharedHRTF->prepared());
}

// The publish time runs until the pairs' publish has finished: a binaural listener's
// first update, which prepares the built-in HRTF for it on the way, takes at least as
// long as a preparation of that HRTF does.
TEST_F(RenderPasses, ThePublishTimeCoversTheHRTFPreparationOfTheFirstBinauralUpdate) {
  kyxa::HRTF builtin;
  ASSERT_TRUE(kyxa::readBuiltinHRTF(builtin));
  double preparation = INFINITY;
  {
    kyxa::GeometricAudioContext other{nullptr};
    ASSERT_TRUE(other.prepareSynthesis(0));
    for (int i = 0; i < 3; ++i) {
      kyxa::InternalHRTF record;
      const double start = threadProcessorSeconds();
      ASSERT_TRUE(other.prepareInternalHRTF(builtin, record));
      preparation = std::min(preparation, threadProcessorSeconds() - start);
    }
  }
  const kyxAudioListenerConfiguration configuration{0x3F, {3, 2}};
  kyxAudioListener_* listener = context.createListener(&configuration);
  listener->radius = 0.0f;
  scene->listeners.push_back(listener);
  update();
  ASSERT_NE(listener->sharedHRTF, nullptr);
  ASSERT_TRUE(listener->sharedHRTF->prepared());
  EXPECT_GE(scene->update.propagation.publishTime, 0.5 * preparation);
  EXPECT_EQ(scene->update.render.timings.publish, scene->update.propagation.publishTime);
}

// The binaural listener's filter takes its harmonic mix row by row: a pulse in the W
// row comes out of row (W, ear) as that ear's W response, turned to the listener's
// orientation (here the identity), after the engine's latency.
TEST_F(RenderPasses, ABinauralListenersHRTFFilterHoldsItsTurnedHarmonicResponses) {
  const kyxAudioListenerConfiguration configuration{0x3F, {3, 2}};
  kyxAudioListener_* listener = context.createListener(&configuration);
  listener->radius = 0.0f;
  scene->listeners.push_back(listener);
  update();
  kyxa::ListenerRenderState& binaural = state(listener);
  ASSERT_GE(binaural.hrtfFilter, 0);
  ASSERT_NE(listener->sharedHRTF, nullptr);
  const kyxa::SHDataSet& taps = listener->sharedHRTF->taps;
  const std::uint64_t harmonics = (taps.order + 1) * (taps.order + 1);
  ASSERT_EQ(binaural.turnedTaps.size(), taps.size());
  for (std::uint64_t i = 0; i < taps.size(); ++i) ASSERT_NEAR(binaural.turnedTaps.data()[i], taps.data()[i], 1e-5f);

  const std::uint64_t frames = 4096;
  kyxa::SampleBuffer mix;
  ASSERT_TRUE(mix.resize(harmonics * 2, frames));
  mix.zero();
  mix.channel(0)[0] = 1.0f;
  kyxa::Convolution::Stream stream{std::uint64_t(binaural.hrtfFilter), &mix, &mix};
  ASSERT_TRUE(context.convolution().process(std::uint64_t(binaural.convolutionInstance), &stream, 1, frames));
  for (std::uint64_t ear = 0; ear < 2; ++ear) {
    const float* response = taps.data() + ear * taps.length;
    std::uint64_t peak = 0;
    for (std::uint64_t t = 0; t < taps.length; ++t)
      if (std::fabs(response[t]) > std::fabs(response[peak])) peak = t;
    const float* out = mix.channel(ear);
    std::uint64_t heard = 0;
    for (std::uint64_t f = 0; f < frames; ++f)
      if (std::fabs(out[f]) > std::fabs(out[heard])) heard = f;
    ASSERT_GT(heard, peak) << ear;
    const std::uint64_t latency = heard - peak;
    for (std::uint64_t t = 0; t < taps.length && latency + t < frames; t += 7)
      EXPECT_NEAR(out[latency + t], response[t], 1e-4f + 1e-3f * std::fabs(response[peak])) << ear << " " << t;
  }
}

// Which ear hears a sound louder: -1 the left (ear 0), 1 the right, 0 neither.
void expectSide(const double ears[2], int louder, const std::string& name) {
  const double ratio = ears[1] / ears[0];
  if (louder < 0) {
    EXPECT_LT(ratio, 0.5) << name;
  } else if (louder > 0) {
    EXPECT_GT(ratio, 2.0) << name;
  } else {
    EXPECT_NEAR(ratio, 1.0, 0.4) << name;
  }
}

// A binaural listener's two HRTF forms turn with the head: the responses its filter
// decodes the harmonic mix with, and the spectra its pairs' reflections are made
// with. A sound from a world direction then moves to the side or to the middle as the
// turn says (engine frame: +x right, +y up, -z forward).
TEST_F(RenderPasses, TurningTheHeadTurnsTheHRTFTheWayTheHeadTurned) {
  struct Case {
    const char* name;
    float axes[3][3];  // the listener's x, y and z axes in the world
    float from[3];     // the sound's world direction
    int louder;
  };
  const Case cases[] = {
      {"facing ahead, sound on the left", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {-1, 0, 0}, -1},
      {"turned left, sound that was ahead", {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1}, 1},
      {"turned left, sound that was on the left", {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {-1, 0, 0}, 0},
      {"turned right, sound that was ahead", {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {0, 0, -1}, -1},
      {"turned right, sound that was on the left", {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {-1, 0, 0}, 0},
      {"looking up, sound on the left", {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {-1, 0, 0}, -1},
  };
  // No motion prediction, and quality scales fixed at 1: a scale lowered by a slow
  // update would take the group's fine response, and the pair's convolution with it.
  context.currentParameters().flags &= ~((1u << 21) | 0x10u);
  kyxa::HRTF hrtf;
  ASSERT_TRUE(kyxa::readBuiltinHRTF(hrtf));
  const std::uint64_t b = context.renderBlockSize();
  for (const Case& c : cases) {
    const kyxAudioListenerConfiguration configuration{0x3F, {3, 2}};
    kyxAudioListener_* listener = context.createListener(&configuration);
    listener->radius = 0.0f;
    listener->hrtf = &hrtf;
    for (int a = 0; a < 3; ++a) std::copy_n(c.axes[a], 3, listener->transform.columns[a]);
    scene->listeners.assign(1, listener);
    update();
    const float encoding[4] = {kW, kY1 * c.from[1], kY1 * c.from[2], kY1 * c.from[0]};

    const kyxa::SHDataSet& turned = state(listener).turnedTaps;
    ASSERT_GE(turned.order, 1u) << c.name;
    ASSERT_EQ(turned.count, 2u);
    double ears[2] = {0.0, 0.0};
    for (std::uint64_t e = 0; e < 2; ++e)
      for (std::uint64_t t = 0; t < turned.length; ++t) {
        double sample = 0.0;
        for (std::uint64_t h = 0; h < 4; ++h) sample += encoding[h] * turned.data()[(h * 2 + e) * turned.length + t];
        ears[e] += sample * sample;
      }
    expectSide(ears, c.louder, std::string(c.name) + ", mix filter");

    // One bin of reflected energy from the direction, nothing else.
    kyxa::RenderSnapshot& snapshot = scene->update.render;
    ASSERT_EQ(snapshot.pairs.size(), 1u);
    kyxa::SourceGroup group;
    ASSERT_TRUE(group.response.bins.resize(8));
    for (kyxa::EnergyBin& each : group.response.bins) each = {};
    std::vector<float> records;
    for (std::uint64_t i = 0; i < b; ++i) records.insert(records.end(), {1, 1, 1, 1, 4 * encoding[0], 4 * encoding[1], 4 * encoding[2], 4 * encoding[3]});
    group.response.bins[4].data = records.data();
    kyxa::RenderPairDescription& pair = snapshot.pairs[0];
    ASSERT_TRUE(pair.mode & kyxa::kModeConvolution) << c.name;  // else no job renders the bin
    pair.group = &group;
    pair.direct = nullptr;
    pair.responseLength = std::uint32_t(8 * b);
    pair.segment = std::uint32_t(b);
    context.dispatchIRJobs(snapshot, 8 * b, 0.0f);
    const kyxa::SampleBuffer& response = context.pairSynthesis().scratch(0).response;
    ASSERT_EQ(response.channels(), 2u) << c.name;
    for (std::uint64_t e = 0; e < 2; ++e) {
      ears[e] = 0.0;
      for (std::uint64_t f = 4 * b; f < 6 * b; ++f) ears[e] += double(response.channel(e)[f]) * response.channel(e)[f];
    }
    expectSide(ears, c.louder, std::string(c.name) + ", reflections");
    pair.group = nullptr;
    context.destroyListener(listener);
  }
  scene->listeners.clear();
}

TEST_F(RenderPasses, TwoListenersOfOneContextBothHearTheSource) {
  kyxAudioListener_* first = addAmbisonicListener();
  kyxAudioListener_* second = addAmbisonicListener();
  update();
  std::vector<float> impulse(kFrames, 0.0f), silence(kFrames, 0.0f);
  impulse[0] = 1.0f;
  const int fadeIn = int(context.fadeTimes().sourceIn * context.settings().sampleRate / float(kFrames)) + 1;
  float peaks[2] = {0.0f, 0.0f};
  for (int b = 0; b < fadeIn + 12; ++b) {  // the second pair of the source fades in
    write(source, b == fadeIn ? impulse : silence);
    int l = 0;
    for (kyxAudioListener_* listener : {first, second}) {
      std::vector<float> out(4 * kFrames, 0.0f);
      const kyxa::AudioBlockIO io{nullptr, out.data(), nullptr, listener, 4, kFrames};
      ASSERT_TRUE(context.readListener(&io, 1));
      for (std::uint64_t f = 0; f < kFrames; ++f) peaks[l] = std::max(peaks[l], std::fabs(out[4 * f]));
      ++l;
    }
  }
  EXPECT_GT(peaks[0], 1e-3f);
  EXPECT_FLOAT_EQ(peaks[0], peaks[1]);
}

TEST_F(RenderPasses, APairTheSceneNoLongerListsFadesOutAndIsReleased) {
  kyxAudioListener_* listener = addAmbisonicListener();
  update();
  ASSERT_EQ(state(listener).pairs.liveCount(), 1u);
  scene->sources.clear();
  update();
  EXPECT_EQ(state(listener).pairs.liveCount(), 1u);  // the reader fades it out
  hear(listener, 40);
  EXPECT_EQ(state(listener).pairs.liveCount(), 0u);
  EXPECT_EQ(state(source).pairReferences, 0u);
}

// A restarted source (a new generation) gets a new pair from the next update. The old
// one, which the update no longer lists and no entry of which follows a live
// generation, is faded out by the reader when the listener is read between updates,
// and released by the update when it is not, which otherwise would keep it for good.
TEST_F(RenderPasses, ARestartedSourcesOldPairIsFadedWhenReadElseReleasedByTheUpdate) {
  for (const bool read : {true, false}) {
    SCOPED_TRACE(read ? "read" : "not read");
    scene->listeners.clear();  // a fresh listener for each case
    kyxAudioListener_* listener = addAmbisonicListener();
    update();
    ASSERT_EQ(state(listener).pairs.liveCount(), 1u);
    ASSERT_TRUE(context.resetSource(source));
    if (read) hear(listener, 2);
    update();
    EXPECT_EQ(state(listener).pairs.liveCount(), read ? 2u : 1u);
    hear(listener, 40);
    EXPECT_EQ(state(listener).pairs.liveCount(), 1u);  // the new generation's
  }
}

// An asynchronous update, which may run on the audio thread, frees nothing: it hands
// the old pair that no read rendered over, unheard, and the host's next source reset
// or synchronous update frees it. A pair read lately is the reader's to fade, though
// more than one publish came since the read.
TEST_F(RenderPasses, AnAsynchronousUpdateHandsTheUnreadOldPairOverToTheHostsNextResetOrUpdate) {
  for (const bool byReset : {true, false}) {
    SCOPED_TRACE(byReset ? "freed by a reset" : "freed by a synchronous update");
    scene->listeners.clear();
    kyxAudioListener_* listener = addAmbisonicListener();
    update();
    ASSERT_TRUE(context.resetSource(source));
    ASSERT_TRUE(context.updateSceneAsync(0.0, scene));
    context.finishSceneUpdate(scene);
    kyxa::ListenerRenderState& listenerState = state(listener);
    ASSERT_EQ(listenerState.pairs.liveCount(), 2u);
    hear(listener, 2);  // the new pair only
    std::uint32_t handedOver = 0;
    for (std::uint32_t i = 0; i < listenerState.pairs.slotCount(); ++i)
      if (listenerState.pairs.isLive(i)) {
        const kyxa::RenderPair& pair = *listenerState.pairs.slot(i);
        handedOver += pair.handedOver;
        EXPECT_EQ(pair.readAtPublish != 0, !pair.handedOver);
      }
    EXPECT_EQ(handedOver, 1u);
    if (byReset) {
      ASSERT_TRUE(context.resetSource(source));
    } else {
      update();
    }
    EXPECT_EQ(listenerState.pairs.liveCount(), 1u);
  }
  // The last case's new pair was read: a restart and two publishes leave it.
  kyxAudioListener_* listener = scene->listeners.back();
  ASSERT_TRUE(context.resetSource(source));
  ASSERT_TRUE(context.updateSceneAsync(0.0, scene));
  context.finishSceneUpdate(scene);
  update();
  EXPECT_EQ(state(listener).pairs.liveCount(), 2u);
}

// As a host runs it: updates keep coming after the source left the scene, and the
// pair still fades out once its stale countdown has run and is released.
TEST_F(RenderPasses, APairWhoseSourceLeftFadesOutWhileUpdatesContinue) {
  kyxAudioListener_* listener = addAmbisonicListener();
  update();
  hear(listener, 4);
  ASSERT_EQ(state(listener).pairs.liveCount(), 1u);
  scene->sources.clear();
  for (int i = 0; i < 40 && state(listener).pairs.liveCount() != 0; ++i) {
    update();
    hear(listener, 4);
  }
  EXPECT_EQ(state(listener).pairs.liveCount(), 0u);
  EXPECT_EQ(state(source).pairReferences, 0u);
}

TEST_F(RenderPasses, SkippingThePairStagesLeavesTheRenderStatesAlone) {
  kyxAudioListener_* listener = addAmbisonicListener();
  context.currentParameters().flags |= 0x20000;
  update();
  EXPECT_EQ(state(listener).pairs.liveCount(), 0u);
}

TEST_F(RenderPasses, PairsWithoutConvolutionGetNoMainFilter) {
  kyxAudioListener_* listener = addAmbisonicListener();
  update();
  kyxa::RenderSnapshot& snapshot = scene->update.render;
  ASSERT_EQ(snapshot.pairs.size(), 1u);
  kyxa::RenderPair& pair = *state(listener).pairs.slot(snapshot.pairs[0].renderPair);
  const std::int64_t filter = pair.mainFilter;
  snapshot.pairs[0].mode = kyxa::kModeParametric;
  context.updateRenderPairs(snapshot);
  EXPECT_EQ(pair.mode, kyxa::kModeParametric);
  EXPECT_EQ(pair.mainFilter, filter);  // kept until the pair goes
  EXPECT_EQ(pair.convolutionGain.target, 0.0f);
  EXPECT_EQ(snapshot.jobs.size(), 0u);
}

// The identified paths of a convolved group reach its description earliest first,
// each with its own copy of the path's energies, so that the response synthesis
// adds them as discrete arrivals and later traces into the path map leave them.
TEST_F(RenderPasses, AConvolvedPairCarriesItsGroupsIdentifiedPathsEarliestFirst) {
  addAmbisonicListener();
  context.currentParameters().flags &= ~(0x8u | 0x100000u);
  update();
  kyxa::RenderSnapshot& snapshot = scene->update.render;
  ASSERT_EQ(snapshot.pairs.size(), 1u);
  ASSERT_NE(snapshot.pairs[0].group, nullptr);
  kyxa::EnergyResponse& response = snapshot.pairs[0].group->response;
  ASSERT_TRUE(response.flags & kyxa::kModeConvolution);
  response.pathMap.clear();
  response.addArrival({{4, 4, 4, 4}, 1, 0, 0, response.timeOrigin + 0.05f, 7});
  response.addArrival({{1, 2, 3, 4}, 1, 0, 0, response.timeOrigin + 0.02f, 9});
  response.pathMap.sortByTime();
  ASSERT_TRUE(context.publishSnapshotCopy(scene->update.propagation.publish, 2, snapshot));

  const kyxa::RenderPairDescription& pair = snapshot.pairs[0];
  ASSERT_EQ(pair.pathCount, 2u);
  ASSERT_NE(pair.paths, nullptr);
  EXPECT_LT(pair.paths[0].time, pair.paths[1].time);
  const float* earliest = response.pathMap.accumulator(response.pathMap.find(9)->accumulator);
  EXPECT_NE(pair.paths[0].accumulator, earliest);  // a copy
  for (std::uint32_t i = 0; i < kyxa::PathEnergyMap::kAccumulatorFloats; ++i)
    EXPECT_EQ(pair.paths[0].accumulator[i], earliest[i]) << i;
  EXPECT_GT(pair.paths[0].accumulator[3], pair.paths[0].accumulator[0]);  // the 1, 2, 3, 4 path
}

// A group on the coarse axis only (no fine responses: the flat context's flags) is
// rendered parametrically: its late reverberation goes through a cluster of the
// listener, heard from the direct sound's time on and decaying. (A coarse group
// publishes no direct response of its own.)
TEST_F(RenderPasses, ACoarseGroupBecomesAParametricPairThatFeedsALateReverbCluster) {
  kyxAudioListener_* listener = addAmbisonicListener();
  context.currentParameters().flags &= ~(0x4u | 0x8u | 0x100000u);
  update();
  kyxa::RenderSnapshot& snapshot = scene->update.render;
  ASSERT_EQ(snapshot.pairs.size(), 1u);
  ASSERT_NE(snapshot.pairs[0].group, nullptr);
  EXPECT_EQ(snapshot.pairs[0].group->response.flags, 2u);  // coarse only
  kyxa::LateReverbParameters& reverb = snapshot.pairs[0].group->lateReverb;
  for (int b = 0; b < 4; ++b) {
    reverb.decay[b] = 0.5f;
    reverb.energy[b] = 1.0f;
    reverb.direction[0][b] = kW;
  }
  update();
  kyxa::ListenerRenderState& listenerState = state(listener);
  ASSERT_EQ(listenerState.pairs.liveCount(), 1u);
  const kyxa::RenderPair& pair = *listenerState.pairs.slot(snapshot.pairs[0].renderPair);
  EXPECT_EQ(pair.mode, kyxa::kModeParametric);
  EXPECT_LT(pair.mainFilter, 0);
  EXPECT_EQ(snapshot.jobs.size(), 0u);
  ASSERT_GE(pair.reverbLink, 0);
  EXPECT_GE(listenerState.reverbClusters.links.slot(std::uint32_t(pair.reverbLink))->cluster, 0);
  EXPECT_FLOAT_EQ(pair.staleCountdown, 0.5f);  // the pair sounds on for its decay

  const Heard heard = hear(listener, 120);
  const auto travel = std::uint64_t(travelFrames());
  const auto quarter = std::uint64_t(0.25f * context.settings().sampleRate);
  double early = 0.0, later = 0.0;
  for (std::uint64_t f = 0; f < heard.w.size(); ++f) {
    if (f + 4 < travel) {
      ASSERT_LT(std::fabs(heard.w[f]), 1e-6f) << f;  // nothing before the direct sound's time
    }
    if (f >= travel && f < travel + quarter) early += double(heard.w[f]) * heard.w[f];
    if (f >= travel + quarter && f < travel + 2 * quarter) later += double(heard.w[f]) * heard.w[f];
  }
  EXPECT_GT(early, 0.0);
  EXPECT_GT(later, 0.0);
  EXPECT_LT(later, 0.5 * early);  // 0.5 s per 60 dB: 30 dB down a quarter second on
}

// A group that loses its fine axis (the high-tier quota gone) switches its pair to
// the parametric route in the same update: the routes cross-fade and the pair is
// linked to a cluster at once, so that its tail does not wait for the next update.
TEST_F(RenderPasses, AGroupDroppedToTheCoarseAxisCrossFadesItsPairToTheParametricRoute) {
  kyxAudioListener_* listener = addAmbisonicListener();
  context.currentParameters().flags &= ~(0x8u | 0x100000u);
  update();
  kyxa::RenderSnapshot& snapshot = scene->update.render;
  ASSERT_EQ(snapshot.pairs.size(), 1u);
  kyxa::RenderPair& pair = *state(listener).pairs.slot(snapshot.pairs[0].renderPair);
  ASSERT_EQ(pair.mode, kyxa::kModeConvolution);
  EXPECT_LT(pair.reverbLink, 0);
  context.currentParameters().flags &= ~0x4u;
  update();
  EXPECT_EQ(pair.mode, kyxa::kModeParametric);
  EXPECT_EQ(pair.previousMode, kyxa::kModeConvolution);  // until the fades end
  EXPECT_EQ(pair.convolutionGain.target, 0.0f);
  EXPECT_EQ(pair.parametricGain.target, 1.0f);
  EXPECT_GT(pair.parametricGain.remaining, 0.0f);
  EXPECT_GE(pair.reverbLink, 0);
  EXPECT_EQ(pair.reverbLinkPending, 0);
  EXPECT_NE(pair.directPath.ringLength(), 0u);  // its send ring made off the audio thread
}

// The listener object learns its convolution instance's two latencies when the first
// publish makes the instance, and a scene result asking for statistics gets the
// listeners' read loads summed and their largest first latency.
TEST_F(RenderPasses, LatenciesReachTheListenerAndTheStatisticsGetLoadsAndTheLargestLatency) {
  kyxAudioListener_* first = addAmbisonicListener();
  kyxAudioListener_* second = addAmbisonicListener();
  kyxAudioSceneResult_* result = nullptr;
  ASSERT_EQ(kyxa::kyxAudio_CreateSceneResult(&result), 0);
  ASSERT_EQ(kyxa::kyxAudio_SceneSetResult(scene, result), 0);
  result->request = 1;
  update();
  EXPECT_GT(first->convolutionLatencies[0], 0.0f);
  EXPECT_EQ(first->convolutionLatencies[0], state(first).latencyA);
  EXPECT_EQ(first->convolutionLatencies[1], state(first).latencyB);
  state(first).renderLoad = 0.25f;
  state(second).renderLoad = 0.5f;
  state(second).latencyA = 0.3f;
  update();
  float value = 0.0f;
  ASSERT_TRUE(result->readHalf().property(9, value));
  EXPECT_FLOAT_EQ(value, 0.75f);
  ASSERT_TRUE(result->readHalf().property(12, value));
  EXPECT_FLOAT_EQ(value, 0.3f);
  scene->result = nullptr;
  kyxa::kyxAudio_DestroySceneResult(result);
}

}  // namespace
}  // namespace rendering_test
