#pragma once

#include <benchmark/benchmark.h>

#include "support/processor_time.h"

// "block_share": the fraction of one 256-frame block at 48 kHz (5.33 ms) that an
// iteration takes.
inline void setBlockShare(benchmark::State& state) {
  state.counters["block_share"] =
      benchmark::Counter(256 / 48000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

