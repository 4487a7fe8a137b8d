#pragma once

// A benchmark loop's worst cases, as two counters:
//   "p99_wall_us"  the 99th percentile of the timed iterations' wall time, read with the
//                  steady clock around each iteration inside the loop (a few tens of
//                  nanoseconds a read); it includes any time the thread waited for a core.
//   "p99_cpu_us"   the 99th percentile of the calling thread's processor time over a
//                  second, untimed pass of the same work after the loop, less the clock's
//                  own cost. That clock is a system call (about a microsecond on a virtual
//                  machine), too dear to read inside the timed loop.
// The wall times' room is allocated before the loop, so the loop allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <vector>

namespace testkit {

class IterationTimes {
 public:
  explicit IterationTimes(const benchmark::State& state) {
    wallNs_.reserve(static_cast<std::size_t>(state.max_iterations));
  }

  void start() { start_ = Clock::now(); }
  void stop() { wallNs_.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start_).count()); }

  // After the loop: times up to kCpuSamples further calls of work on this thread's
  // processor clock, then sets both counters.
  template <class Work>
  void report(benchmark::State& state, Work&& work) {
    std::vector<double> cpuNs(std::clamp<std::size_t>(wallNs_.size(), 1, kCpuSamples));
    std::vector<double> clockNs(kClockSamples);
    for (double& cost : clockNs) {
      const double start = threadNs();
      cost = threadNs() - start;
    }
    const double clockCost = percentile(clockNs, 0.5);
    for (double& sample : cpuNs) {
      const double start = threadNs();
      work();
      sample = std::max(0.0, threadNs() - start - clockCost);
    }
    state.counters["p99_wall_us"] = wallNs_.empty() ? 0.0 : percentile(wallNs_, 0.99) / 1e3;
    state.counters["p99_cpu_us"] = percentile(cpuNs, 0.99) / 1e3;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kCpuSamples = 1000;
  static constexpr std::size_t kClockSamples = 31;

  static double threadNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e9 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec);
  }
  // The nearest-rank percentile: the smallest value that at least that fraction of the
  // values do not exceed (reorders them).
  static double percentile(std::vector<double>& values, double fraction) {
    const auto wanted = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    const std::size_t rank = std::max<std::size_t>(wanted, 1) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
    return values[rank];
  }

  Clock::time_point start_;
  std::vector<double> wallNs_;
};

// The benchmark's loop over work with both worst-case counters.
template <class Work>
void timeIterations(benchmark::State& state, Work&& work) {
  IterationTimes times(state);
  for (auto _ : state) {
    times.start();
    work();
    times.stop();
  }
  times.report(state, work);
}

}  // namespace testkit
