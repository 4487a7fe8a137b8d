#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "support/processor_time.h"

// "block_share": the fraction of one 256-frame block at 48 kHz (5.33 ms) that an
// iteration takes.
inline void setBlockShare(benchmark::State& state) {
  state.counters["block_share"] =
      benchmark::Counter(256 / 48000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}


// The wall-clock seconds one run of the block takes.
template <class Block>
double secondsOf(Block&& block) {
  const auto start = std::chrono::steady_clock::now();
  block();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The 99th percentile of blocks' times (seconds, sorted here) as a share of the block.
inline double p99Share(std::vector<double>& seconds) {
  if (seconds.empty()) return 0.0;
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() * 99 / 100] / (256 / 48000.0);
}
