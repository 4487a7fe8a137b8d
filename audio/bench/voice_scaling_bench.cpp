// The marginal cost of a voice as a room fills: flat contexts of 1, 64, 256 and 512
// voices (flat_rig.h), each size in its own stretch of blocks, the stretches
// interleaved. "ratio" divides the marginal voice from 256 to 512, (T512 - T256) / 256,
// by the marginal voice from 1 to 64, (T64 - T1) / 63, T being a size's median block
// (the thread's processor time). model:0 runs the static box in an uploaded box room,
// model:3 propagation in it. The counters per_voice_N_us give each size's block per voice.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "flat_rig.h"
#include "interleaved_blocks.h"

namespace {

using flatrig::FlatRig;

constexpr std::array<int, 4> kSizes = {1, 64, 256, 512};

void flatVoiceMarginal512Against64(benchmark::State& state) {
  const int model = int(state.range(0));
  std::array<std::unique_ptr<FlatRig>, kSizes.size()> rigs;
  for (std::size_t k = 0; k < kSizes.size(); ++k) {
    rigs[k] = std::make_unique<FlatRig>(kSizes[k], model);
    if (!rigs[k]->ready()) {
      state.SkipWithError("no context");
      return;
    }
  }
  InterleavedBlocks blocks(kSizes.size());
  for (auto _ : state) {
    for (std::size_t k = 0; k < kSizes.size(); ++k) blocks.stretch(k, [&] { rigs[k]->block(); });
  }
  std::array<double, kSizes.size()> t{};
  for (std::size_t k = 0; k < kSizes.size(); ++k) {
    t[k] = blocks.median(k);
    state.counters["per_voice_" + std::to_string(kSizes[k]) + "_us"] = t[k] / kSizes[k] * 1e6;
  }
  const double small = (t[1] - t[0]) / (kSizes[1] - kSizes[0]), large = (t[3] - t[2]) / (kSizes[3] - kSizes[2]);
  InterleavedBlocks::setRatio(state, large, small);
}

}  // namespace

BENCHMARK(flatVoiceMarginal512Against64)->ArgName("model")->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
