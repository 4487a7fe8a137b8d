// One listener read of a 256-frame block at 48 kHz: every pair mixes its source and
// runs a one-second response through the listener's convolution instance.
#include <benchmark/benchmark.h>

#include <vector>

#include "block_share.h"
#include "geometric/geometric_audio_context.h"

namespace {

constexpr std::uint64_t kBlock = 256;
constexpr float kRate = 48000.0f;

void listenerRead(benchmark::State& state) {
  kyxAudioContextConfiguration configuration{};
  configuration.flags = KYX_AUDIO_CONTEXT_DEFAULT_FLAGS;
  configuration.sampleRate = std::uint64_t(kRate);
  configuration.axes[0][0] = configuration.axes[1][1] = configuration.axes[2][2] = 1.0f;
  kyxa::GeometricAudioContext context(&configuration);
  kyxAudioScene_* scene = context.createScene(nullptr);
  const kyxAudioListenerConfiguration listenerConfiguration{0x3F, {2, 2}};
  kyxAudioListener_* listener = context.createListener(&listenerConfiguration);
  scene->listeners.push_back(listener);
  context.updateScene(0.0, scene);
  kyxa::ListenerRenderState& listenerState = *context.listenerRenderState(listener->renderStateIndex);
  kyxa::Convolution& convolution = context.convolution();
  const std::uint64_t instance = convolution.createInstance({kRate, 0.01f, 0.025f});
  listenerState.convolutionInstance = std::int64_t(instance);

  kyxa::SampleBuffer response;
  response.resize(1, std::uint64_t(kRate));
  for (std::uint64_t f = 0; f < response.frames(); ++f) response.channel(0)[f] = 1.0f / float(f + 1);
  kyxa::Convolution::FilterUpdate update;
  update.sourceLength = response.frames();
  std::vector<kyxa::AudioBlockIO> writes;
  std::vector<float> input(kBlock, 0.25f), output(2 * kBlock);
  for (std::int64_t p = 0; p < state.range(0); ++p) {
    kyxAudioSource2_* source = context.createSource(nullptr);
    kyxa::SourceRenderState& sourceState = *context.sourceRenderState(source->renderStateIndex);
    kyxa::RenderPair& pair = *listenerState.pairs.slot(context.createRenderPair(listenerState, kyxa::kModeConvolution));
    kyxa::PairSourceEntry entry;
    entry.state = &sourceState;
    entry.generation = sourceState.generation;
    entry.gain = {1.0f, 1.0f, 0.0f};
    entry.lastUpdate = pair.lastUpdate;
    pair.entries.push(entry);
    pair.mainFilter = std::int64_t(convolution.addFilter(instance, {}));
    convolution.reserveFilter(instance, std::uint64_t(pair.mainFilter), update);
    convolution.updateFilter(instance, std::uint64_t(pair.mainFilter), response, {});
    writes.push_back({nullptr, input.data(), nullptr, source, 1, kBlock});
  }
  const kyxa::AudioBlockIO read{nullptr, output.data(), nullptr, listener, 2, kBlock};
  for (auto _ : state) {
    context.writeSource(writes.data(), writes.size());
    context.readListener(&read, 1);
    benchmark::DoNotOptimize(output.data());
  }
  setBlockShare(state);
}
BENCHMARK(listenerRead)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
