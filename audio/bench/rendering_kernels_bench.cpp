// The renderer's signal kernels: block kernels on both instruction-set paths, the
// band-split path renderer per 256-frame block, the rotation of a listener's
// harmonic HRTF spectra and the transform pair of one synthesis segment. The
// counter "block %" is the time of one path-renderer block over its duration.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dsp/simd/kernels.h"
#include "platform/cpu.h"
#include "platform/frequency_bands.h"
#include "platform/memory.h"
#include "rendering/paths/path_delay_renderer.h"
#include "rendering/sh/sh_data_set.h"
#include "rendering/synthesis/band_filter_spectra.h"

namespace {

kyxa::AlignedArray<float, 256> filled(std::size_t n, float value) {
  kyxa::AlignedArray<float, 256> x;
  x.resize(n);
  x.fill(value);
  return x;
}

// range(0): floats; range(1): 1 for the AVX path.
void BlockKernelMultiplyAddRamped(benchmark::State& state) {
  const bool saved = kyxa::cpuHasAvx;
  kyxa::cpuHasAvx = state.range(1) != 0 && saved;
  const auto n = std::size_t(state.range(0));
  auto dst = filled(n, 0.0f), src = filled(n, 0.5f);
  for (auto _ : state) {
    float gain = 0.25f;
    kyxa::simd::multiplyAddRamped(dst.data(), src.data(), &gain, 1e-6f, n);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(n) * 8);
  kyxa::cpuHasAvx = saved;
}
BENCHMARK(BlockKernelMultiplyAddRamped)->ArgsProduct({{256, 4096}, {0, 1}});

// range(0) paths, mono source into 4 output channels (first-order ambisonics).
void PathRendererBlock(benchmark::State& state) {
  constexpr std::uint64_t kFrames = 256;
  constexpr float kRate = 48000.0f;
  kyxa::PathDelayRenderer renderer;
  kyxa::MultiTapDelay::Config config;
  config.channels = 1;
  config.rows = 4;
  config.sampleRate = kRate;
  config.maxDelay = 1.0f;
  config.maxRate = 0.1f;
  renderer.configure(config, 0.5f, 0.1f);
  kyxa::CrossoverFilterBank bank;
  bank.design(kyxa::FrequencyBands(4, 125.0f, 8000.0f), kRate);
  kyxa::SampleBuffer input, output;
  input.resize(1, kFrames);
  output.resize(4, kFrames);
  for (std::uint64_t i = 0; i < kFrames; ++i) input.channel(0)[i] = std::sin(0.01f * float(i));
  float accumulator[20];
  for (int i = 0; i < 20; ++i) accumulator[i] = 0.1f + 0.01f * float(i);
  std::vector<kyxa::PathDelayRenderer::EarlyPath> paths;
  for (std::int64_t p = 0; p < state.range(0); ++p) {
    paths.push_back({std::uint32_t(p + 2), accumulator, 0.002f * float(p + 1), 1.0f});
  }
  std::uint32_t stamp = 1;
  renderer.updateEarlyPaths({stamp, 1.0f, true, 0.0f, 0.0f}, paths.data(), paths.size());
  std::uint64_t blocks = 0;
  for (auto _ : state) {
    if (++blocks % 8 == 0) {  // an update every eight blocks moves every delay
      for (auto& path : paths) path.delaySum *= 1.001f;
      renderer.updateEarlyPaths({++stamp, 1.0f, false, 0.0f, 0.0f}, paths.data(), paths.size());
    }
    output.zero();
    renderer.process(bank, input, output, kFrames);
    benchmark::DoNotOptimize(output.data());
  }
  // Elapsed time over the audio time rendered, in per cent.
  state.counters["block %"] = benchmark::Counter(double(state.iterations()) * kFrames / kRate / 100.0,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PathRendererBlock)->Arg(1)->Arg(8)->Arg(64);

// An order-3 binaural HRTF in band-filtered spectra of 2048 bins rotated as the
// listener turns.
void RotateHarmonicHRTFSpectra(benchmark::State& state) {
  kyxa::SHDataSet set, out;
  set.reset(2, 3);
  set.length = 2048;
  set.layout = kyxa::SHDataSet::kLaneSpectra;
  set.resize(16 * set.floatsPerCoefficient());
  set.zero();
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  const float rotation[12] = {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0};
  for (auto _ : state) {
    set.rotate(rotation, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(RotateHarmonicHRTFSpectra);

// The four-lane forward and the scalar inverse transform of one segment (N = 2B).
void SynthesisSegmentTransforms(benchmark::State& state) {
  const auto n = std::uint64_t(state.range(0));
  kyxa::BandFilterSpectra holder;
  kyxa::buildSynthesisFilters(kyxa::FrequencyBands(4, 125.0f, 8000.0f), 48000.0f, n / 2, 0, holder);
  auto lanes = filled(4 * n, 0.25f), work = filled(4 * n, 0.0f), packed = filled(n, 0.1f), time = filled(n, 0.0f);
  for (auto _ : state) {
    holder.filters->lanes.forward(lanes.data(), lanes.data(), work.data());
    holder.filters->transform.inverse(packed.data(), time.data(), work.data());
    benchmark::DoNotOptimize(time.data());
  }
}
BENCHMARK(SynthesisSegmentTransforms)->Arg(1024)->Arg(2048);

}  // namespace
