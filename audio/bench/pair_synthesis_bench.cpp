// The reflected part of one pair's impulse response (B = 1024, N = 2048 at 48 kHz):
// every bin filled with a decaying diffuse field and 200 discrete paths, rendered as
// first-order harmonics (range(1) = 0) or through a binaural harmonic HRTF
// (range(1) = 1). Goal: under 5 ms per second of response on one worker.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/frequency_bands.h"
#include "propagation/energy_response.h"
#include "rendering/sh/sh_data_set.h"
#include "rendering/synthesis/band_filter_spectra.h"
#include "rendering/synthesis/reflection_synthesis.h"

namespace {

constexpr std::uint32_t kSegment = 1024;
constexpr float kRate = 48000.0f;

void PairReflectionSynthesis(benchmark::State& state) {
  const auto length = std::uint32_t(state.range(0) * 48000);
  const bool binaural = state.range(1) != 0;
  kyxa::BandFilterSpectra synthesis;
  kyxa::buildSynthesisFilters(kyxa::FrequencyBands(4, 125.0f, 8000.0f), kRate, kSegment, 0, synthesis);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> noise(length + 4 * kSegment);
  for (float& x : noise) x = uniform(random);
  const std::uint64_t binCount = (length + kSegment - 1) / kSegment;
  std::vector<float> records(binCount * kSegment * 8);
  std::vector<kyxa::EnergyBin> bins(binCount);
  for (std::uint64_t i = 0; i < binCount * kSegment; ++i) {
    const float e = std::exp(-float(i) / 8000.0f) * 1e-4f;
    float* r = records.data() + 8 * i;
    for (int b = 0; b < 4; ++b) r[b] = e * float(4 - b);
    r[4] = 0.2820948f * 10 * e;
    r[5] = r[6] = r[7] = 0.0f;
  }
  for (std::uint64_t k = 0; k < binCount; ++k) bins[k].data = records.data() + k * kSegment * 8;
  std::vector<float> accumulator(20, 1e-3f);
  std::vector<kyxa::PathArrival> paths;
  for (int p = 0; p < 200; ++p) paths.push_back({accumulator.data(), 0.002f * float(p + 1)});

  kyxa::SHDataSet hrtf;
  hrtf.reset(2, 3);
  hrtf.layout = kyxa::SHDataSet::kLaneSpectra;
  hrtf.length = 2 * kSegment;
  hrtf.resize(16 * hrtf.floatsPerCoefficient());
  for (std::uint64_t i = 0; i < hrtf.size(); ++i) hrtf.data()[i] = synthesis.spectra[i % synthesis.spectra.size()];

  kyxa::ReflectionInput input;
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
  kyxa::ReflectionScratch scratch;
  kyxa::SampleBuffer response;
  response.resize(binaural ? 2 : 4, length);
  for (auto _ : state) {
    kyxa::renderReflectionIR(input, response, scratch);
    benchmark::DoNotOptimize(response.data());
  }
  state.SetLabel(binaural ? "binaural" : "ambisonic");
}
BENCHMARK(PairReflectionSynthesis)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
