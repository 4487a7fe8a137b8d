// One listener read of a 256-frame block at 48 kHz: every pair mixes its source and
// runs a one-second response through the listener's convolution instance; a stereo
// listener (one-channel responses) and a binaural one (two-channel responses and the
// listener's HRTF filter over its harmonic mix, with the library's own HRTF).
// "zita_ratio" is the read's CPU time over zita-convolver's for the same
// convolutions (responses, channels and block), measured in the same run; zita runs
// with one partition size equal to the block, wholly in the caller's thread (its
// larger partitions would run on real-time threads a build machine may lack).
// "floor_ratio" is the read's CPU time over the streaming floor of the same plan
// (streaming_floor.h: one sequential pass over every spectrum byte the read streams
// plus the same transforms), timed before and after the read in the same run.
#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include <memory>
#include <vector>

#include "block_share.h"
#include "geometric/geometric_audio_context.h"
#include "streaming_floor.h"

namespace {

constexpr std::uint64_t kBlock = 256;
constexpr float kRate = 48000.0f;
constexpr std::uint64_t kResponse = 48000;

std::vector<float> decayingResponse() {
  std::vector<float> response(kResponse);
  for (std::uint64_t f = 0; f < kResponse; ++f) response[f] = 1.0f / float(f + 1);
  return response;
}

// CPU seconds per block of zita-convolver convolving `pairs` inputs with `ears`
// responses each; each convolver takes at most 64 outputs. Negative when it fails.
double zitaBlockSeconds(std::uint64_t pairs, std::uint64_t ears) {
  const std::uint64_t perConvolver = Convproc::MAXOUT / ears;
  std::vector<float> response = decayingResponse();
  std::vector<std::unique_ptr<Convproc>> convolvers;
  std::vector<std::uint32_t> inputCounts;
  for (std::uint64_t first = 0; first < pairs; first += perConvolver) {
    const auto inputs = std::uint32_t(std::min(perConvolver, pairs - first));
    inputCounts.push_back(inputs);
    auto convolver = std::make_unique<Convproc>();
    if (convolver->configure(inputs, inputs * std::uint32_t(ears), kResponse, kBlock, kBlock, kBlock, 0.0f) != 0)
      return -1.0;
    for (std::uint32_t i = 0; i < inputs; ++i)
      for (std::uint32_t e = 0; e < ears; ++e)
        convolver->impdata_create(i, i * std::uint32_t(ears) + e, 1, response.data(), 0, int(kResponse));
    if (convolver->start_process(0, SCHED_OTHER) != 0) return -1.0;
    convolvers.push_back(std::move(convolver));
  }
  constexpr int kWarmUp = 20, kMeasured = 200;
  double start = 0.0;
  for (int block = 0; block < kWarmUp + kMeasured; ++block) {
    if (block == kWarmUp) start = threadProcessorSeconds();
    for (std::size_t c = 0; c < convolvers.size(); ++c) {
      for (std::uint32_t i = 0; i < inputCounts[c]; ++i) std::fill_n(convolvers[c]->inpdata(i), kBlock, 0.25f);
      convolvers[c]->process(false);
      benchmark::DoNotOptimize(convolvers[c]->outdata(0));
    }
  }
  const double seconds = (threadProcessorSeconds() - start) / kMeasured;
  for (auto& convolver : convolvers) {
    convolver->stop_process();
    convolver->cleanup();
  }
  return seconds;
}

void listenerRead(benchmark::State& state, std::int32_t layout) {
  constexpr std::int32_t kBinaural = 3;
  const std::uint64_t ears = 2;
  const std::uint64_t rows = layout == kBinaural ? ears : 1;
  const auto pairs = std::uint64_t(state.range(0));
  const double zita = zitaBlockSeconds(pairs, rows);
  if (zita <= 0.0) {
    state.SkipWithError("zita-convolver could not run");
    return;
  }
  kyxAudioContextConfiguration configuration{};
  configuration.flags = KYX_AUDIO_CONTEXT_DEFAULT_FLAGS;
  configuration.sampleRate = std::uint64_t(kRate);
  configuration.axes[0][0] = configuration.axes[1][1] = configuration.axes[2][2] = 1.0f;
  kyxa::GeometricAudioContext context(&configuration);
  kyxAudioScene_* scene = context.createScene(nullptr);
  const kyxAudioListenerConfiguration listenerConfiguration{0x3F, {layout, ears}};
  kyxAudioListener_* listener = context.createListener(&listenerConfiguration);
  scene->listeners.push_back(listener);
  context.updateScene(0.0, scene);  // makes the instance and, binaural, the HRTF filter
  kyxa::ListenerRenderState& listenerState = *context.listenerRenderState(listener->renderStateIndex);
  kyxa::Convolution& convolution = context.convolution();
  const auto instance = std::uint64_t(listenerState.convolutionInstance);

  const std::vector<float> samples = decayingResponse();
  kyxa::SampleBuffer response;
  response.resize(rows, kResponse);
  for (std::uint64_t r = 0; r < rows; ++r) std::copy(samples.begin(), samples.end(), response.channel(r));
  kyxa::Convolution::FilterUpdate update;
  update.sourceLength = kResponse;
  std::vector<kyxa::AudioBlockIO> writes;
  std::vector<float> input(kBlock, 0.25f), output(ears * kBlock);
  for (std::uint64_t p = 0; p < pairs; ++p) {
    kyxAudioSource2_* source = context.createSource(nullptr);
    kyxa::SourceRenderState& sourceState = *context.sourceRenderState(source->renderStateIndex);
    kyxa::RenderPair& pair = *listenerState.pairs.slot(context.createRenderPair(listenerState, kyxa::kModeConvolution));
    kyxa::PairSourceEntry entry;
    entry.state = &sourceState;
    entry.generation = sourceState.generation;
    entry.gain = {1.0f, 1.0f, 0.0f};
    entry.lastUpdate = pair.lastUpdate;
    pair.entries.push(entry);
    pair.mainFilter = std::int64_t(convolution.addFilter(instance, {1, rows, rows, rows}));
    convolution.reserveFilter(instance, std::uint64_t(pair.mainFilter), update);
    convolution.updateFilter(instance, std::uint64_t(pair.mainFilter), response, {});
    writes.push_back({nullptr, input.data(), nullptr, source, 1, kBlock});
  }
  const kyxa::AudioBlockIO read{nullptr, output.data(), nullptr, listener, ears, kBlock};
  for (int block = 0; block < 64; ++block) {  // the loaded responses' cross-fades end
    context.writeSource(writes.data(), writes.size());
    context.readListener(&read, 1);
  }
  StreamingFloor floor(convolution, instance, kBlock);
  constexpr std::uint64_t kFloorBlocks = 200;
  double floorSeconds = floor.blockSeconds(kFloorBlocks);
  const double start = threadProcessorSeconds();
  for (auto _ : state) {
    context.writeSource(writes.data(), writes.size());
    context.readListener(&read, 1);
    benchmark::DoNotOptimize(output.data());
  }
  const double ours = (threadProcessorSeconds() - start) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  floorSeconds = 0.5 * (floorSeconds + floor.blockSeconds(kFloorBlocks));
  setBlockShare(state);
  state.counters["zita_ratio"] = ours / zita;
  state.counters["floor_ratio"] = ours / floorSeconds;
  state.counters["hrtf_filter"] = listenerState.hrtfFilter >= 0 ? 1.0 : 0.0;
}

void listenerReadStereo(benchmark::State& state) { listenerRead(state, 2); }
void listenerReadBinaural(benchmark::State& state) { listenerRead(state, 3); }
BENCHMARK(listenerReadStereo)->Name("listenerRead")->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(listenerReadBinaural)->Name("listenerReadBinaural")->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
