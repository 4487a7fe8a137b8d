// The flat interface's block: N moving voices with early reflections and late reverb,
// each spatialised, then one reverb mix-in, per 256-frame block at 48 kHz; against
// zita-convolver doing N 128-tap stereo convolutions. "block_share" is the fraction
// of the 5.33 ms block one iteration takes (goal: 64 voices under 0.25 on one core).
#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include "block_share.h"

#include <cmath>
#include <memory>
#include <vector>

#include "QuenbyXRAudio.h"

namespace {

constexpr int kBlock = 256;
constexpr double kRate = 48000;

void flatVoices(benchmark::State& state) {
  const int voices = int(state.range(0));
  const kyxAudioFlatConfiguration configuration{20, voices, int(kRate), kBlock, 0};
  kyxAudioFlatContext* context = nullptr;
  if (kyxAudio_CreateContext(&context, &configuration) != 0) {
    state.SkipWithError("no context");
    return;
  }
  kyxAudio_Enable(context, 2, 1);
  kyxAudio_Enable(context, 3, 1);
  std::vector<float> input(kBlock), left(kBlock), right(kBlock), mixLeft(kBlock), mixRight(kBlock);
  for (int i = 0; i < kBlock; ++i) input[std::size_t(i)] = std::sin(float(i) * 0.05f);
  int block = 0;
  for (auto _ : state) {
    for (int v = 0; v < voices; ++v) {
      const float a = 0.01f * float(block) + 6.2831853f * float(v) / float(voices);
      kyxAudio_SetAudioSourcePos(context, v, 2 * std::sin(a), 0.2f, -2 * std::cos(a));
      uint32_t status = 0;
      kyxAudio_SpatializeMonoSourceLR(context, v, &status, left.data(), right.data(), input.data());
      for (int i = 0; i < kBlock; ++i) {
        mixLeft[std::size_t(i)] += left[std::size_t(i)];
        mixRight[std::size_t(i)] += right[std::size_t(i)];
      }
    }
    uint32_t status = 0;
    kyxAudio_MixInSharedReverbLR(context, &status, mixLeft.data(), mixRight.data());
    benchmark::DoNotOptimize(mixLeft.data());
    std::fill(mixLeft.begin(), mixLeft.end(), 0.0f);
    std::fill(mixRight.begin(), mixRight.end(), 0.0f);
    ++block;
  }
  kyxAudio_DestroyContext(context);
  setBlockShare(state);
  state.counters["voices"] = voices;
}

void zitaVoices(benchmark::State& state) {
  const int voices = int(state.range(0));
  std::vector<std::unique_ptr<Convproc>> convolvers;
  std::vector<float> ir(128);
  for (int i = 0; i < 128; ++i) ir[std::size_t(i)] = std::sin(float(i) * 0.05f) * std::exp(-0.03f * float(i));
  for (int v = 0; v < voices; ++v) {
    auto c = std::make_unique<Convproc>();
    if (c->configure(1, 2, 128, kBlock, kBlock, kBlock, 0.0f) != 0) {
      state.SkipWithError("zita-convolver configure failed");
      return;
    }
    c->impdata_create(0, 0, 1, ir.data(), 0, 128);
    c->impdata_create(0, 1, 1, ir.data(), 0, 128);
    if (c->start_process(0, SCHED_OTHER) != 0) {
      state.SkipWithError("zita-convolver could not start");
      return;
    }
    convolvers.push_back(std::move(c));
  }
  for (auto _ : state) {
    for (auto& c : convolvers) {
      std::fill_n(c->inpdata(0), kBlock, 0.25f);
      c->process(false);
      benchmark::DoNotOptimize(c->outdata(1));
    }
  }
  for (auto& c : convolvers) {
    c->stop_process();
    c->cleanup();
  }
  setBlockShare(state);
  state.counters["voices"] = voices;
}

}  // namespace

BENCHMARK(flatVoices)->Arg(1)->Arg(16)->Arg(64);
BENCHMARK(zitaVoices)->Arg(1)->Arg(16)->Arg(64);
