// How a frame of animated default avatars grows with the room: the same host frame as
// avatar_frame_bench.cpp (kyxAvatar2_Update, then every avatar's render state), each size
// in its own runtime, as a host runs it. With 32 avatars a frame's data fits in the last
// level cache; with 512 it does not, so every avatar's state comes from memory.
//   BM_FramePerAvatar/avatars:N   the median frame over the avatars, as per_avatar_us.
//   BM_FramePerAvatar512Against32 the median frame of 512 avatars per avatar ("ours_ns")
//                                 against that of 32 per avatar ("anchor_ns"), measured
//                                 one after the other in the same row; "ratio" divides
//                                 them (the target: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "../tests/support/animated_avatars.h"
#include "built_paths.h"

namespace {

using test_support::AnimatedAvatars;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWorkers = 7;

double median(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Times one frame of the avatars, in nanoseconds per avatar. Not inlined, so that a
// profiler can collect the timed frames alone.
[[gnu::noinline]] double timedFramePerAvatar(AnimatedAvatars& avatars) {
  const Clock::time_point start = Clock::now();
  benchmark::DoNotOptimize(avatars.frame());
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  return ns / static_cast<double>(avatars.ids().size());
}

// Warm-up: the frames after the last asset arrived still size their scratch lists.
void warmUp(AnimatedAvatars& avatars) {
  for (int frame = 0; frame < 10; ++frame) avatars.frame();
}

// Runs count avatars and times one frame of them in each iteration of the state's loop,
// per avatar; false, with the state skipped, when they did not load.
bool timeFramesOfTheLoop(benchmark::State& state, int count, std::vector<double>& perAvatarNs) {
  AnimatedAvatars avatars(testkit::builtPath(KYX_ASSET_FOLDER), count, kWorkers);
  if (!avatars.ready()) {
    state.SkipWithError("the avatars did not load, or their clip layers were not made");
    return false;
  }
  warmUp(avatars);
  perAvatarNs.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) perAvatarNs.push_back(timedFramePerAvatar(avatars));
  return true;
}

void BM_FramePerAvatar(benchmark::State& state) {
  std::vector<double> perAvatarNs;
  if (!timeFramesOfTheLoop(state, static_cast<int>(state.range(0)), perAvatarNs)) return;
  state.counters["avatars"] = static_cast<double>(state.range(0));
  state.counters["per_avatar_us"] = median(perAvatarNs) / 1e3;
}
BENCHMARK(BM_FramePerAvatar)
    ->ArgName("avatars")
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Arg(192)
    ->Arg(512)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The frames of each size take about the same wall time: 32 avatars run sixteen frames
// for each frame of 512.
constexpr int kLargeRoom = 512;
constexpr int kSmallRoom = 32;
constexpr int kLargeFrames = 40;

void BM_FramePerAvatar512Against32(benchmark::State& state) {
  std::vector<double> smallNs;
  {
    AnimatedAvatars small(testkit::builtPath(KYX_ASSET_FOLDER), kSmallRoom, kWorkers);
    if (!small.ready()) {
      state.SkipWithError("the small room's avatars did not load");
      return;
    }
    warmUp(small);
    smallNs.resize(static_cast<std::size_t>(kLargeFrames) * (kLargeRoom / kSmallRoom));
    for (double& ns : smallNs) ns = timedFramePerAvatar(small);
  }
  std::vector<double> largeNs;
  if (!timeFramesOfTheLoop(state, kLargeRoom, largeNs)) return;
  const double ours = median(largeNs);
  const double anchor = median(smallNs);
  state.counters["ours_ns"] = ours;
  state.counters["anchor_ns"] = anchor;
  state.counters["ratio"] = anchor > 0.0 ? ours / anchor : 0.0;
}
BENCHMARK(BM_FramePerAvatar512Against32)->Iterations(kLargeFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
