// The FFT against FFTW (single precision, measured plans), real forward and
// inverse transforms in one run; the counter "ratio" is our time over FFTW's.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <random>

#include "dsp/fft/real_fft.h"
#include "platform/memory.h"

namespace {

using Clock = std::chrono::steady_clock;

void fftAgainstFftw(benchmark::State& state) {
  const int n = int(state.range(0));
  kyxa::RealFFT fft;
  fft.initialize(n);
  kyxa::AlignedArray<float> in, out, work;
  in.resize(n);
  out.resize(n);
  work.resize(n);
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> dist(-1, 1);
  for (auto& v : in) v = dist(rng);
  float* fin = fftwf_alloc_real(n);
  fftwf_complex* fout = fftwf_alloc_complex(n / 2 + 1);
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, fin, fout, FFTW_MEASURE);
  fftwf_plan backward = fftwf_plan_dft_c2r_1d(n, fout, fin, FFTW_MEASURE);
  std::copy(in.begin(), in.end(), fin);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    fft.forwardOrdered(in.data(), out.data(), work.data());
    fft.inverse(out.data(), out.data(), work.data());
    auto t1 = Clock::now();
    fftwf_execute(forward);
    fftwf_execute(backward);
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(fin);
    ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
    theirs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double iterations = double(state.iterations());
  state.counters["ours_ns"] = ours / iterations;
  state.counters["fftw_ns"] = theirs / iterations;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(backward);
  fftwf_free(fin);
  fftwf_free(fout);
}

BENCHMARK(fftAgainstFftw)->RangeMultiplier(2)->Range(256, 8192);

}  // namespace
