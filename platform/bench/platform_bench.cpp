#include <benchmark/benchmark.h>

#include "platform/clock.h"
#include "platform/event.h"

namespace {

void BM_MonotonicNow(benchmark::State& state) {
  auto& clock = platform::monotonicClock();
  for (auto _ : state) benchmark::DoNotOptimize(clock.now());
}
BENCHMARK(BM_MonotonicNow);

void BM_EventSetAndWait(benchmark::State& state) {
  platform::Event event;
  for (auto _ : state) {
    event.set();
    benchmark::DoNotOptimize(event.wait(std::chrono::milliseconds(0)));
  }
}
BENCHMARK(BM_EventSetAndWait);

}  // namespace
