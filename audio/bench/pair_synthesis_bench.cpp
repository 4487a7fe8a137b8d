// The reflected part of one pair's impulse response (B = 1024, N = 2048 at 48 kHz):
// every bin filled with a decaying diffuse field and 200 discrete paths, rendered as
// first-order harmonics (range(1) = 0) or through a binaural harmonic HRTF
// (range(1) = 1). Goal: under 5 ms per second of response on one worker.
// PairReflectionSynthesisWorkers renders 16 one-second ambisonic pairs split over
// 1, 2 or 4 threads, each with its own scratch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "platform/frequency_bands.h"
#include "propagation/energy_response.h"
#include "rendering/sh/sh_data_set.h"
#include "rendering/synthesis/band_filter_spectra.h"
#include "rendering/synthesis/reflection_synthesis.h"

namespace {

constexpr std::uint32_t kSegment = 1024;
constexpr float kRate = 48000.0f;

// One pair's inputs: a decaying diffuse field in every bin and 200 paths.
struct PairInputs {
  kyxa::BandFilterSpectra synthesis;
  // Every path points at this one 20-float block, so the 200 paths differ only in their second
  // value.
  std::vector<float> noise, records, accumulator = std::vector<float>(20, 1e-3f);
  std::vector<kyxa::EnergyBin> bins;
  std::vector<kyxa::PathArrival> paths;
  kyxa::SHDataSet hrtf;
  // Holds raw pointers into the other members, so the struct has to stay where it was built and
  // its vectors must keep their storage. A copied or moved object would still refer to the old
  // one.
  kyxa::ReflectionInput input;

  PairInputs(std::uint32_t length, bool binaural) {
    kyxa::buildSynthesisFilters(kyxa::FrequencyBands(4, 125.0f, 8000.0f), kRate, kSegment, 0, synthesis);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    // The noise runs four segments past the response: 48000 + 4096 = 52096 samples for one second.
    // The fixed seed gives each run the same samples.
    noise.resize(length + 4 * kSegment);
    for (float& x : noise) x = uniform(random);
    // Rounds up to whole segments: 48000 samples give 47 bins, which cover 48128 samples.
    const std::uint64_t binCount = (length + kSegment - 1) / kSegment;
    records.resize(binCount * kSegment * 8);
    bins.resize(binCount);
    for (std::uint64_t i = 0; i < binCount * kSegment; ++i) {
      // The field falls to 1/e every 8000 samples, a sixth of a second at 48 kHz.
      const float e = std::exp(-float(i) / 8000.0f) * 1e-4f;
      float* r = records.data() + 8 * i;
      for (int b = 0; b < 4; ++b) r[b] = e * float(4 - b);
      // The band energies 4e, 3e, 2e and e sum to 10e. Scaled by the order-0 harmonic constant
      // 1/(2 sqrt(pi)), with the three first-order terms zero, they describe a field without a
      // preferred direction.
      r[4] = 0.2820948f * 10 * e;
      r[5] = r[6] = r[7] = 0.0f;
    }
    for (std::uint64_t k = 0; k < binCount; ++k) bins[k].data = records.data() + k * kSegment * 8;
    for (int p = 0; p < 200; ++p) paths.push_back({accumulator.data(), 0.002f * float(p + 1)});
    hrtf.reset(2, 3);
    hrtf.layout = kyxa::SHDataSet::kLaneSpectra;
    hrtf.length = 2 * kSegment;
    // An order-3 set has (3 + 1)^2 = 16 coefficients. Layout and length are set before the size
    // per coefficient is asked for.
    hrtf.resize(16 * hrtf.floatsPerCoefficient());
    // Repeats the synthesis spectra to fill the set with non-zero data. The modulo needs them
    // non-empty, so buildSynthesisFilters() has to come first.
    for (std::uint64_t i = 0; i < hrtf.size(); ++i) hrtf.data()[i] = synthesis.spectra[i % synthesis.spectra.size()];
    input.bins = bins.data();
    input.binCount = bins.size();
    input.segment = kSegment;
    input.responseLength = length;
    input.sampleRate = kRate;
    input.paths = paths.data();
    input.pathCount = paths.size();
    input.noise = noise.data();
    input.noiseLength = noise.size();
    input.synthesis = &synthesis;
    input.hrtf = binaural ? &hrtf : nullptr;
  }
};

void PairReflectionSynthesis(benchmark::State& state) {
  const bool binaural = state.range(1) != 0;
  const PairInputs pair(std::uint32_t(state.range(0) * 48000), binaural);
  kyxa::ReflectionScratch scratch;
  kyxa::SampleBuffer response;
  // Two ears or four first-order harmonics; the count has to agree with whether input.hrtf is set.
  response.resize(binaural ? 2 : 4, pair.input.responseLength);
  for (auto _ : state) {
    kyxa::renderReflectionIR(pair.input, response, scratch);
    benchmark::DoNotOptimize(response.data());
  }
  state.SetLabel(binaural ? "binaural" : "ambisonic");
}
BENCHMARK(PairReflectionSynthesis)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void PairReflectionSynthesisWorkers(benchmark::State& state) {
  constexpr int kPairs = 16;
  const auto workers = int(state.range(0));
  const PairInputs pair(48000, false);
  std::vector<kyxa::ReflectionScratch> scratch(static_cast<std::size_t>(workers));
  std::vector<kyxa::SampleBuffer> responses(static_cast<std::size_t>(workers));
  for (auto& r : responses) r.resize(4, 48000);
  for (auto _ : state) {
    // Threads are started and joined inside the timed loop, so their cost is part of the result.
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
      threads.emplace_back([&, w] {
        // Pairs are dealt out in strides: with 4 workers, worker 1 renders pairs 1, 5, 9 and 13.
        // The shared input is only read, and each worker writes its own response and scratch, so
        // no lock is needed.
        for (int p = w; p < kPairs; p += workers) kyxa::renderReflectionIR(pair.input, responses[w], scratch[w]);
      });
    }
    for (auto& t : threads) t.join();
  }
  state.counters["pairs/s"] = benchmark::Counter(double(state.iterations()) * kPairs, benchmark::Counter::kIsRate);
}
// Wall time is needed here, because the main thread mostly waits in join() and its CPU time would
// leave out the workers.
BENCHMARK(PairReflectionSynthesisWorkers)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
