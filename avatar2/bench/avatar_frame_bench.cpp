// One whole frame of animated default avatars as a host runs it: kyxAvatar2_Update with
// the task workers, each avatar playing three clip layers (its wave at three rates) over
// its default layers, with its render state (primitives and skinning matrices), then the
// host reading every avatar's render state. Targets for 64 avatars: under 1 ms on 8 cores
// (7 task workers beside the host's thread), under 3 ms on 2 (1 worker). Arguments:
// avatars, task workers; wall time. The counter allocations_per_frame counts the blocks
// the runtime's allocator (every global new of the library, on every thread) handed out
// during the frames (the target after warm-up: none). Beside it, the frame of 64 avatars
// with one worker against the plain arithmetic of 64 avatars' frames in the same
// iterations ("ratio"). The counter runtime_bytes is what the runtime's heap holds with
// the avatars loaded and animating. Their worst frames: p99_wall_us and p99_cpu_us (the
// latter the calling thread's processor time, which the frame's work runs on).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "../tests/support/animated_avatars.h"
#include "anchor_timing.h"
#include "animation/hierarchy.h"
#include "plain_avatar_arithmetic.h"
#include "core/memory/allocator.h"
#include "built_paths.h"
#include "testkit/iteration_times.h"

namespace {

using test_support::AnimatedAvatars;

void BM_FrameOfAnimatedDefaultAvatars(benchmark::State& state) {
  AnimatedAvatars avatars(testkit::builtPath(KYX_ASSET_FOLDER), static_cast<int>(state.range(0)),
                          static_cast<std::uint32_t>(state.range(1)));
  if (!avatars.ready()) {
    state.SkipWithError("the avatars did not load, or their clip layers were not made");
    return;
  }
  // Warm-up: the frames after the last asset arrived still size their scratch lists.
  std::uint32_t primitives = 0;
  for (int frame = 0; frame < 10; ++frame) primitives = avatars.frame();
  // What the runtime's heap holds with these avatars loaded and animating, before the
  // frame times' own room is taken from it.
  mem::MemoryStats held;
  mem::queryStats(held);
  testkit::IterationTimes times(state);
  mem::MemoryStats before;
  mem::queryStats(before);
  for (auto _ : state) {
    times.start();
    primitives = avatars.frame();
    times.stop();
  }
  mem::MemoryStats after;
  mem::queryStats(after);
  const std::uint64_t allocations = after.totalBlocks - before.totalBlocks;
  times.report(state, [&] { primitives = avatars.frame(); });
  state.counters["avatars"] = static_cast<double>(state.range(0));
  state.counters["primitives"] = static_cast<double>(primitives);
  state.counters["runtime_bytes"] = static_cast<double>(held.currentBytes);
  state.counters["allocations_per_frame"] =
      state.iterations() > 0 ? static_cast<double>(allocations) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_FrameOfAnimatedDefaultAvatars)
    ->ArgNames({"avatars", "workers"})
    ->ArgsProduct({{1, 8, 16, 32, 64}, {7}})
    ->Args({64, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The anchor: per avatar, its three clips sampled and blended, one layer blended over
// them, character space and the skinning matrices, on its skeleton.
void BM_FrameOfAnimatedDefaultAvatarsAgainstPlainLoop(benchmark::State& state) {
  AnimatedAvatars avatars(testkit::builtPath(KYX_ASSET_FOLDER), static_cast<int>(state.range(0)),
                          static_cast<std::uint32_t>(state.range(1)));
  avatar::Entity* first = avatars.ready() ? avatar::Entity::find(avatars.ids().front()) : nullptr;
  auto* update = first != nullptr ? first->getComponent<animation::UpdateComponent>() : nullptr;
  if (update == nullptr) {
    state.SkipWithError("the avatars did not load, or their clip layers were not made");
    return;
  }
  std::vector<bench_support::PlainAvatarArithmetic> plain(
      avatars.ids().size(), bench_support::PlainAvatarArithmetic(update->layerStack()->hierarchy()->parents, 3));
  for (int frame = 0; frame < 10; ++frame) avatars.frame();
  float phase = 0.0f;
  avatar_bench::timeAgainstAnchor(
      state, [&] { benchmark::DoNotOptimize(avatars.frame()); },
      [&] {
        phase = std::fmod(phase + 0.01f, 1.0f);
        for (bench_support::PlainAvatarArithmetic& avatar : plain) {
          avatar.animate(phase);
          avatar.skin();
          benchmark::DoNotOptimize(avatar.result());
        }
      });
  state.counters["avatars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameOfAnimatedDefaultAvatarsAgainstPlainLoop)
    ->ArgNames({"avatars", "workers"})
    ->Args({64, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
