#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "support/processor_time.h"

// Blocks of several subjects (rigs of different sizes, or two engines) timed in
// interleaved stretches: each round runs a stretch of blocks of every subject in turn,
// each in its own loop as a host runs it, each block timed by this thread's processor
// time. A subject's figure is the median of all its blocks, so that a stretch the
// machine slowed weighs no more than any other.
class InterleavedBlocks {
 public:
  static constexpr int kStretch = 8;

  explicit InterleavedBlocks(std::size_t subjects) : seconds_(subjects) {}

  // One stretch of `block` for subject k; answers the stretch's seconds.
  template <class Block>
  double stretch(std::size_t k, Block&& block) {
    double total = 0;
    for (int b = 0; b < kStretch; ++b) {
      const double start = threadProcessorSeconds();
      block();
      const double seconds = threadProcessorSeconds() - start;
      seconds_[k].push_back(seconds);
      total += seconds;
    }
    return total;
  }

  // The median block of subject k in seconds (0 before any block).
  double median(std::size_t k) {
    std::vector<double>& s = seconds_[k];
    if (s.empty()) return 0;
    std::nth_element(s.begin(), s.begin() + std::ptrdiff_t(s.size() / 2), s.end());
    return s[s.size() / 2];
  }

  // The row's ratio counter and the two figures it divides, as the benchmark table
  // reads them ("ours_ns" over "anchor_ns").
  static void setRatio(benchmark::State& state, double oursSeconds, double anchorSeconds) {
    state.counters["ours_ns"] = oursSeconds * 1e9;
    state.counters["anchor_ns"] = anchorSeconds * 1e9;
    state.counters["ratio"] = anchorSeconds > 0 ? oursSeconds / anchorSeconds : 0.0;
  }

 private:
  std::vector<std::vector<double>> seconds_;
};
