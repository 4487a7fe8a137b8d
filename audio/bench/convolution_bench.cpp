// Convolution of a 2-second response at 48 kHz in 256-frame blocks: the
// partitioned engine, a plain FFT overlap-add and zita-convolver; and one source
// through an HRTF pair. "block_share" is the time per block over the block's
// duration (5.33 ms), printed as a plain number with an SI prefix (6m = 0.6 %).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <zita-convolver.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/convolution/convolution.h"
#include "dsp/fft/real_fft.h"
#include "dsp/hrtf/builtin_hrtf.h"
#include "dsp/hrtf/hrtf.h"
#include "dsp/simd/kernels.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr std::size_t kBlock = 256;
constexpr std::size_t kResponse = 96000;

std::vector<float> decayingNoise(std::size_t n) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> dist(-1, 1);
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = dist(rng) * std::exp(-4.0f * float(i) / float(n));
  return v;
}

void setShare(benchmark::State& state) {
  state.counters["block_share"] =
      benchmark::Counter(double(kBlock) / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

kyxa::SampleBuffer buffer(std::size_t channels, const std::vector<float>& samples) {
  kyxa::SampleBuffer b;
  b.resize(channels, samples.size() / channels);
  std::copy(samples.begin(), samples.end(), b.data());
  return b;
}

// Runs a mono input block by block through the engine with one filter of the
// given shape holding `response` (rows after one another).
void runEngine(benchmark::State& state, const kyxa::Convolution::FilterDescription& shape,
               const std::vector<float>& response) {
  kyxa::Convolution engine;
  auto id = engine.createInstance({kRate, 0.01f, 0.025f});
  auto filter = engine.addFilter(id, shape);
  kyxa::Convolution::FilterUpdate update;
  update.sourceLength = response.size() / shape.rows;
  engine.reserveFilter(id, filter, update);
  engine.updateFilter(id, filter, buffer(shape.rows, response), {});
  auto in = buffer(1, std::vector<float>(kBlock, 0.25f));
  kyxa::SampleBuffer out;
  for (auto _ : state) {
    kyxa::Convolution::Stream stream{filter, &in, &out, nullptr};
    engine.process(id, &stream, 1, kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  setShare(state);
}

void partitionedConvolver(benchmark::State& state) { runEngine(state, {1, 1, 1, 1}, decayingNoise(kResponse)); }

void plainOverlapAdd(benchmark::State& state) {
  std::size_t n = 1;
  while (n < kResponse + kBlock - 1) n *= 2;
  kyxa::RealFFT fft;
  fft.initialize(int(n));
  kyxa::AlignedArray<float> response, spectrum, overlap, work;
  response.resize(n);
  spectrum.resize(n);
  overlap.resize(n);
  work.resize(n);
  response.zero();
  overlap.zero();
  auto ir = decayingNoise(kResponse);
  std::copy(ir.begin(), ir.end(), response.data());
  fft.forwardOrdered(response.data(), response.data(), work.data());
  std::vector<float> output(kBlock);
  for (auto _ : state) {
    std::fill(spectrum.begin(), spectrum.end(), 0.0f);
    std::fill_n(spectrum.data(), kBlock, 0.25f);
    fft.forwardOrdered(spectrum.data(), spectrum.data(), work.data());
    float dc = spectrum[0] * response[0], nyquist = spectrum[1] * response[1];
    kyxa::simd::complexMultiply(spectrum.data(), spectrum.data(), response.data(), n / 2);
    spectrum[0] = dc;
    spectrum[1] = nyquist;
    fft.inverse(spectrum.data(), spectrum.data(), work.data());
    kyxa::simd::multiplyAdd(overlap.data(), spectrum.data(), 1.0f / float(n), n);
    std::copy_n(overlap.data(), kBlock, output.data());
    std::copy(overlap.begin() + kBlock, overlap.end(), overlap.begin());
    std::fill(overlap.end() - kBlock, overlap.end(), 0.0f);
    benchmark::DoNotOptimize(output.data());
  }
  setShare(state);
}

// zita-convolver's larger partitions run on real-time threads, which need
// privileges a build machine may lack; with one partition size equal to the block
// it runs wholly in the caller's thread.
void zitaConvolver(benchmark::State& state) {
  Convproc convolver;
  if (convolver.configure(1, 1, kResponse, kBlock, kBlock, kBlock, 0.0f) != 0) {
    state.SkipWithError("zita-convolver configure failed");
    return;
  }
  auto ir = decayingNoise(kResponse);
  convolver.impdata_create(0, 0, 1, ir.data(), 0, int(kResponse));
  if (convolver.start_process(0, SCHED_OTHER) != 0) {
    state.SkipWithError("zita-convolver could not start its threads");
    return;
  }
  for (auto _ : state) {
    std::fill_n(convolver.inpdata(0), kBlock, 0.25f);
    convolver.process(false);
    benchmark::DoNotOptimize(convolver.outdata(0));
  }
  convolver.stop_process();
  convolver.cleanup();
  setShare(state);
}

// One mono source through the HRTF pair of one direction (left and right ears).
void sourceThroughHrtfPair(benchmark::State& state) {
  kyxa::HRTF hrtf;
  kyxa::readBuiltinHRTF(hrtf);
  std::vector<float> left(hrtf.getLength(kyxa::TimeDomain)), right(left.size());
  float* outputs[2] = {left.data(), right.data()};
  const float direction[3] = {-0.6f, 0.0f, -0.8f};
  hrtf.getFilters(kyxa::TimeDomain, 0, true, direction, outputs, nullptr);
  std::vector<float> pair(left);
  pair.insert(pair.end(), right.begin(), right.end());
  runEngine(state, {1, 2, 2, 2}, pair);
}

BENCHMARK(partitionedConvolver);
BENCHMARK(plainOverlapAdd);
BENCHMARK(zitaConvolver);
BENCHMARK(sourceThroughHrtfPair);

}  // namespace
