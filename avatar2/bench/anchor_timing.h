#pragma once

// Times our code and its anchor (the same work written as plain code) back to back in
// every iteration, so that both see the same machine load, and reports each one's mean
// time per call and the ratio ours over anchor as counters. Short bodies run several
// calls between clock reads, so that reading the clock does not weigh in the ratio.
#include <benchmark/benchmark.h>

#include <chrono>

namespace avatar_bench {

template <class Ours, class Anchor>
void timeAgainstAnchor(benchmark::State& state, Ours&& ours, Anchor&& anchor, int callsPerReading = 1) {
  using Clock = std::chrono::steady_clock;
  double oursNs = 0.0;
  double anchorNs = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int call = 0; call < callsPerReading; ++call) ours();
    const Clock::time_point middle = Clock::now();
    for (int call = 0; call < callsPerReading; ++call) anchor();
    const Clock::time_point end = Clock::now();
    oursNs += std::chrono::duration<double, std::nano>(middle - start).count();
    anchorNs += std::chrono::duration<double, std::nano>(end - middle).count();
  }
  const double calls = static_cast<double>(state.iterations()) * callsPerReading;
  state.counters["ours_ns"] = oursNs / calls;
  state.counters["anchor_ns"] = anchorNs / calls;
  state.counters["ratio"] = anchorNs > 0.0 ? oursNs / anchorNs : 0.0;
}

}  // namespace avatar_bench
