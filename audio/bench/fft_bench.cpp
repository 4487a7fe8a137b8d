// The FFT against FFTW (single precision), forward and inverse transforms in one
// run: real transforms against measured and estimated plans, the direct engine's
// 128-point complex transform against a measured complex plan. The counter "ratio"
// is our time over FFTW's.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <random>

#include "dsp/fft/complex_fft.h"
#include "dsp/fft/real_fft.h"
#include "platform/memory.h"

namespace {

using Clock = std::chrono::steady_clock;

// The fixed seed gives the same signal on every run, so results can be compared between runs.
kyxa::AlignedArray<float> randomSignal(std::size_t n) {
  kyxa::AlignedArray<float> x;
  x.resize(n);
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> dist(-1, 1);
  for (auto& v : x) v = dist(rng);
  return x;
}

// Times ours() and theirs() back to back in every iteration.
template <class Ours, class Theirs>
void race(benchmark::State& state, Ours&& ours, Theirs&& theirs) {
  // Both sides run in each iteration, so a change in clock speed or load during the run touches
  // both sums alike. The benchmark's own time column covers the two together; read the counters
  // instead.
  double oursNs = 0, theirsNs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ours();
    // One reading ends our time and starts FFTW's, so no gap lies between them.
    auto t1 = Clock::now();
    theirs();
    auto t2 = Clock::now();
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    theirsNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double iterations = double(state.iterations());
  // With 100 iterations, 50,000 ns of ours and 100,000 ns of FFTW's give 500, 1000 and a ratio of
  // 0.5; below 1 we are faster.
  state.counters["ours_ns"] = oursNs / iterations;
  state.counters["fftw_ns"] = theirsNs / iterations;
  state.counters["ratio"] = theirsNs > 0 ? oursNs / theirsNs : 0;
}

void realAgainstFftw(benchmark::State& state, unsigned planFlags) {
  const int n = int(state.range(0));
  kyxa::RealFFT fft;
  fft.initialize(n);
  kyxa::AlignedArray<float> in = randomSignal(n), out, work;
  out.resize(n);
  work.resize(n);
  float* fin = fftwf_alloc_real(n);
  // A real transform of n samples has n / 2 + 1 distinct bins: 129 for n = 256.
  fftwf_complex* fout = fftwf_alloc_complex(n / 2 + 1);
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, fin, fout, planFlags);
  fftwf_plan backward = fftwf_plan_dft_c2r_1d(n, fout, fin, planFlags);
  // Filled only after planning, since FFTW_MEASURE overwrites the arrays while it tries out plans.
  std::copy(in.begin(), in.end(), fin);
  race(
      state,
      [&] {
        fft.forwardOrdered(in.data(), out.data(), work.data());
        fft.inverse(out.data(), out.data(), work.data());
        // Keeps the compiler from dropping transforms whose result nobody reads.
        benchmark::DoNotOptimize(out.data());
      },
      [&] {
        fftwf_execute(forward);
        fftwf_execute(backward);
        benchmark::DoNotOptimize(fin);
      });
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(backward);
  // Memory from FFTW's own allocators, which align it for SIMD, must go back through fftwf_free().
  fftwf_free(fin);
  fftwf_free(fout);
}

void fftAgainstFftw(benchmark::State& state) { realAgainstFftw(state, FFTW_MEASURE); }
// An estimated plan is chosen by a heuristic without timing candidates, so FFTW may run slower
// here than with a measured plan.
void fftAgainstFftwEstimate(benchmark::State& state) { realAgainstFftw(state, FFTW_ESTIMATE); }

void complexFftAgainstFftw(benchmark::State& state) {
  const int n = int(state.range(0));
  kyxa::ComplexFFT fft;
  fft.setSize(std::uint64_t(n));
  // Complex points are stored as interleaved pairs, so n points need 2 * n floats: 256 for the
  // 128-point case.
  kyxa::AlignedArray<float> in = randomSignal(2 * std::size_t(n)), out, work;
  out.resize(2 * n);
  work.resize(2 * n);
  fftwf_complex* data = fftwf_alloc_complex(n);
  // FFTW works in place in both directions; ours goes from in to out and only the way back is in
  // place.
  fftwf_plan forward = fftwf_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_MEASURE);
  fftwf_plan backward = fftwf_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_MEASURE);
  // Again after planning, for the same reason as in the real case. Point 3, for example, takes
  // in[6] as its real and in[7] as its imaginary part.
  for (int i = 0; i < n; ++i) {
    data[i][0] = in[2 * i];
    data[i][1] = in[2 * i + 1];
  }
  race(
      state,
      [&] {
        fft.forward(in.data(), out.data(), work.data(), true);
        fft.backward(out.data(), out.data(), work.data(), true);
        benchmark::DoNotOptimize(out.data());
      },
      [&] {
        fftwf_execute(forward);
        fftwf_execute(backward);
        benchmark::DoNotOptimize(data);
      });
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(backward);
  fftwf_free(data);
}

// Doubling from 256 to 8192 gives six sizes.
BENCHMARK(fftAgainstFftw)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(fftAgainstFftwEstimate)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(complexFftAgainstFftw)->Arg(128);

}  // namespace
