#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

// "block_share": the fraction of one 256-frame block at 48 kHz (5.33 ms) that an
// iteration takes.
inline void setBlockShare(benchmark::State& state) {
  state.counters["block_share"] =
      benchmark::Counter(256 / 48000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// This thread's processor time in seconds: on a shared machine a measured stretch's
// cost without the time other processes held the core.
inline double threadProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}
