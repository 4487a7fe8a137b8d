// The render passes of one update at 48 kHz over pairs of one first-order ambisonic
// (range 2 = 0) or binaural (range 2 = 1) listener, every pair's group holding a
// decaying diffuse field in each bin and a direct path.
// PairResponses: the update pass with the responses of 16 pairs of range(0) seconds
// computed on range(1) workers (1: inline), loads into the filters included ("ms/pair"
// is the wall time per pair); goal under 5 ms per one-second pair on one worker. RenderPasses: the publish and update passes alone for 64 pairs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometric/geometric_audio_context.h"
#include "propagation/source_group.h"
#include "rendering/jobs/render_snapshot.h"
#include "rendering/sh/sh_data_set.h"

namespace {

constexpr float kRate = 48000.0f;

// Builds a context with one listener and a hand-made snapshot, so the render passes run without
// any tracing of rays by the benchmark. The snapshot refers to group, direct and hrtf by address,
// and the group's bins point into records, so the fixture must not be moved once built.
struct UpdateFixture {
  std::unique_ptr<kyxa::GeometricAudioContext> context;
  kyxAudioScene_* scene = nullptr;
  kyxAudioListener_* listener = nullptr;
  kyxa::SourceGroup group;
  kyxa::DirectResponse direct;
  std::vector<float> records;
  kyxa::SHDataSet hrtf;
  kyxa::RenderSnapshot snapshot;

  UpdateFixture(std::uint32_t pairs, std::uint32_t length, bool binaural, std::uint64_t workers) {
    kyxAudioContextConfiguration configuration{};
    configuration.flags = KYX_AUDIO_CONTEXT_DEFAULT_FLAGS;
    configuration.sampleRate = std::uint64_t(kRate);
    configuration.axes[0][0] = configuration.axes[1][1] = configuration.axes[2][2] = 1.0f;
    context = std::make_unique<kyxa::GeometricAudioContext>(&configuration);
    scene = context->createScene(nullptr);
    const kyxAudioListenerConfiguration listenerConfiguration{0x3F, {binaural ? 3 : 7, binaural ? 2u : 4u}};
    listener = context->createListener(&listenerConfiguration);
    scene->listeners.push_back(listener);
    context->updateScene(0.0, scene);
    // The worker count goes straight into the applied parameters, after the scene update and
    // before the scratch is prepared for the workers.
    context->appliedParameters().tracingThreadCount = workers;
    context->prepareWorkerScratch();

    // The bin size follows the context's block size instead of a constant, and the division rounds
    // up so that the last, partly used bin has full storage too.
    const std::uint32_t segment = std::uint32_t(context->renderBlockSize());
    const std::uint32_t bins = (length + segment - 1) / segment;
    records.resize(std::size_t(bins) * segment * 8);
    group.response.bins.resize(bins);
    for (std::uint64_t i = 0; i < std::uint64_t(bins) * segment; ++i) {
      const float e = std::exp(-float(i) / 8000.0f) * 1e-4f;
      float* r = records.data() + 8 * i;
      // Eight floats per sample: four band energies in the ratio 4:3:2:1, then their sum 10e as an
      // order-0 harmonic and three zero first-order terms.
      for (int b = 0; b < 4; ++b) r[b] = e * float(4 - b);
      r[4] = 0.2820948f * 10 * e;
      r[5] = r[6] = r[7] = 0.0f;
    }
    // Taken only after records has its final size, since a later resize could leave these pointers
    // dangling.
    for (std::uint32_t k = 0; k < bins; ++k) group.response.bins[k] = {records.data() + std::size_t(k) * segment * 8};
    // One bin of eight floats, four band values followed by one equal weight for each band.
    float* bin = direct.resize(1);
    for (int b = 0; b < 4; ++b) {
      bin[b] = 1e-3f;
      bin[4 + b] = 0.2820948f;
    }
    direct.minimumDelay = 0.01f;

    kyxa::RenderListenerRecord* record = snapshot.listeners.append();
    record->renderStateIndex = listener->renderStateIndex;
    record->pairCount = pairs;
    if (binaural) {
      // The spectra are read right after this call has prepared them for the response length; they
      // are the source of the HRTF data below.
      context->prepareSynthesis(length);
      const kyxa::BandFilterSpectra& synthesis = context->pairSynthesis().spectra();
      hrtf.reset(2, 3);
      hrtf.layout = kyxa::SHDataSet::kLaneSpectra;
      hrtf.length = 2 * segment;
      hrtf.resize(16 * hrtf.floatsPerCoefficient());
      // The spectra are repeated until the set is full, which gives the convolution non-zero input
      // without a measured HRTF.
      for (std::uint64_t i = 0; i < hrtf.size(); ++i) hrtf.data()[i] = synthesis.spectra[i % synthesis.spectra.size()];
      record->reflectionHRTF = record->directHRTF = &hrtf;
    }
    for (std::uint32_t p = 0; p < pairs; ++p) {
      kyxa::RenderPairDescription* pair = snapshot.pairs.append();
      // The group stays null until the first publish is done and is attached below, so that
      // publish runs without a response to look at.
      pair->group = nullptr;
      pair->direct = &direct;
      pair->mode = kyxa::kModeConvolution;
      pair->responseLength = length;
      pair->segment = segment;
      pair->sampleRate = kRate;
    }
    snapshot.updateId = 1000;
    context->publishRenderStates(snapshot);
    // All pairs share one group and one direct response, so each costs the same and the time
    // divides evenly by the pair count.
    for (kyxa::RenderPairDescription& pair : snapshot.pairs) pair.group = &group;
  }
};

void PairResponses(benchmark::State& state) {
  constexpr std::uint32_t kPairs = 16;
  const bool binaural = state.range(2) != 0;
  UpdateFixture fixture(kPairs, std::uint32_t(state.range(0) * 48000), binaural, std::uint64_t(state.range(1)));
  // Room for four channels of 256 frames; the binaural case uses half of it.
  std::vector<float> output(4 * 256);
  const kyxa::AudioBlockIO read{nullptr, output.data(), nullptr, fixture.listener, binaural ? 2u : 4u, 256};
  for (auto _ : state) {
    fixture.context->updateRenderPairs(fixture.snapshot);
    state.PauseTiming();
    // Left out of the timing, but needed in every iteration: without it the next update would not
    // have the same loading work to do.
    fixture.context->readListener(&read, 1);  // takes the new responses over, so that the next ones load
    state.ResumeTiming();
  }
  // The inverted rate is time / (iterations * 0.016), which reads as milliseconds per pair: an
  // iteration of 80 ms gives 0.080 / 0.016 = 5.
  state.counters["ms/pair"] = benchmark::Counter(double(kPairs) * 1e-3,
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(binaural ? "binaural" : "ambisonic");
}
BENCHMARK(PairResponses)->ArgsProduct({{1, 2}, {1, 2, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

void RenderPasses(benchmark::State& state) {
  UpdateFixture fixture(64, 48000, false, 1);
  // Changed after the constructor, so the fixture's own publish ran before these flags took
  // effect.
  fixture.context->appliedParameters().flags = (fixture.context->appliedParameters().flags & ~0x4u) | 0x8u;
  for (auto _ : state) {
    // Gives each iteration a new id, the first being 1001, so that every publish stands for a new
    // update. PairResponses keeps the id at 1000 and repeats the update pass alone.
    ++fixture.snapshot.updateId;
    fixture.context->publishRenderStates(fixture.snapshot);
    fixture.context->updateRenderPairs(fixture.snapshot);
  }
}
BENCHMARK(RenderPasses)->Unit(benchmark::kMicrosecond);

}  // namespace
