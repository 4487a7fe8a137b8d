// The direct renderer's per-voice cost: one voice per 256-frame block at 48 kHz
// (its state recomputed every 0.02 s, then the binaural block convolver), against
// zita-convolver doing the same 128-tap stereo convolution; and the shared reverb's
// block. "block_share" is the fraction of the 5.33 ms block one iteration takes.
#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include "block_share.h"

#include <cmath>
#include <vector>

#include "direct_renderer/block_convolver.h"
#include "direct_renderer/renderer_state.h"
#include "direct_renderer/send_ring.h"
#include "direct_renderer/shared_reverb.h"
#include "direct_renderer/voice_state.h"
#include "dsp/fft/fft_setup.h"

namespace {

// setBlockShare() divides by its own 256 / 48000, so block_share only holds while these two
// constants keep the same values.
constexpr int kBlock = 256;
constexpr double kRate = 48000;

// A sine of 0.05 radians per sample, about 382 Hz at 48 kHz. It serves as the voice's input and,
// cut to 128 samples, as zita-convolver's impulse response.
std::vector<float> tone(int n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[std::size_t(i)] = std::sin(float(i) * 0.05f);
  return v;
}

// Voice, ring and convolver are set up once and keep their state across iterations, so the loop
// times a running voice and not its start.
void directVoice(benchmark::State& state) {
  KyxHQ::RendererState renderer;
  std::vector<float> scratch(kBlock), left(kBlock), right(kBlock);
  renderer.initialize(int(kRate), kBlock, scratch.data(), nullptr);
  renderer.room.setContextDefaults();
  KyxHQ::VoiceState voice;
  voice.bind(&renderer, nullptr);
  KyxHQ::SendRing ring;
  ring.construct(4, int(kRate));
  xr::audio::BlockConvolver convolver;
  convolver.initialize(kBlock, 128, 1);
  kyxa::fft::Setup* setup = kyxa::fft::createSetup(256, 0);
  convolver.allocate(KyxHQ::processMemory(), setup);
  convolver.fadeLength = kBlock;
  const std::vector<float> input = tone(kBlock);
  // 0.02 * 48000 / 256 = 3.75, rounded to 4 blocks, so an update really comes every 21.3 ms. The
  // reported time averages one dear block with three cheap ones.
  const int updateEvery = int(0.02 * kRate / kBlock + 0.5);  // blocks between state updates
  int block = 0;
  for (auto _ : state) {
    // Block 0 updates too, so the convolver has filters before its first process().
    const bool update = block % updateEvery == 0;
    if (update) {
      // The source goes round a circle of radius 2 by 0.01 radians a block, hence 0.04 between
      // updates, so each update gets a new direction.
      const float azimuth = 0.01f * float(block);
      const float position[3] = {2 * std::sin(azimuth), 0.2f, -2 * std::cos(azimuth)};
      voice.setPosition(position);
    }
    // Has to come before setFilters(), which reads the responses and ear delays this call leaves
    // in the voice.
    voice.render(input.data(), ring, update, kBlock);
    if (update)
      convolver.setFilters(voice.leftResponse(), voice.earDelay[0], voice.rightResponse(), voice.earDelay[1], 128);
    convolver.process(input.data(), kBlock, 1, left.data(), right.data(), kBlock);
    ring.fill = 0;  // nothing reads the reflections here
    benchmark::DoNotOptimize(left.data());
    ++block;
  }
  // The convolver was given the setup in allocate(), so it lets go of its memory before the setup
  // is destroyed.
  convolver.release();
  kyxa::fft::destroySetup(setup);
  setBlockShare(state);
}

void zitaStereo(benchmark::State& state) {
  Convproc convolver;
  if (convolver.configure(1, 2, 128, kBlock, kBlock, kBlock, 0.0f) != 0) {
    state.SkipWithError("zita-convolver configure failed");
    return;
  }
  const std::vector<float> ir = tone(128);
  // One input feeds two outputs with the same response. The cast is there because impdata_create()
  // takes a non-const pointer.
  convolver.impdata_create(0, 0, 1, const_cast<float*>(ir.data()), 0, 128);
  convolver.impdata_create(0, 1, 1, const_cast<float*>(ir.data()), 0, 128);
  if (convolver.start_process(0, SCHED_OTHER) != 0) {
    state.SkipWithError("zita-convolver could not start");
    return;
  }
  for (auto _ : state) {
    // inpdata() is asked for in every block because its pointer moves along the input buffer as
    // process() advances.
    std::fill_n(convolver.inpdata(0), kBlock, 0.25f);
    convolver.process(false);
    benchmark::DoNotOptimize(convolver.outdata(1));
  }
  convolver.stop_process();
  convolver.cleanup();
  setBlockShare(state);
}

void sharedReverb(benchmark::State& state) {
  KyxHQ::WallDecoder decoder;
  decoder.build();
  kyxa::Random generator = KyxHQ::SharedReverb::initialGenerator();
  KyxHQ::SharedReverb reverb;
  const float times[4] = {1.2f, 1.0f, 0.8f, 0.5f}, gains[4] = {1, 1, 1, 1};
  // Only eight weights are given; the other eight are zero.
  const float weights[16] = {1, 1, 1, 1, 0.2f, 0.2f, 0.2f, 0.2f};
  // The lines are sized before configure(), at the same sample rate.
  reverb.sizeLines(float(kRate), generator);
  reverb.configure(times, gains, weights, decoder, float(kRate), 0.02f);
  std::vector<float> input(4 * kBlock, 0.1f), output(4 * kBlock);
  for (auto _ : state) {
    reverb.process(input.data(), output.data(), kBlock, 0, kBlock);
    benchmark::DoNotOptimize(output.data());
  }
  setBlockShare(state);
}

}  // namespace

BENCHMARK(directVoice);
BENCHMARK(zitaStereo);
BENCHMARK(sharedReverb);
