#include <benchmark/benchmark.h>

#include <ctime>

#include "propagation/tracing/listener_walk.h"
#include "propagation/tracing/tracing_dispatch.h"
#include "propagation/update_stage.h"
#include "tracing/meshed_scene.h"
#include "tracing/tracing_fixture.h"

namespace {

// One listener's tracing pass in the 10 x 7 x 3 m box (alpha 0.3, scattering 0.5)
// with four sources and the default settings, on W workers, plain or bidirectional
// (the default mode: the source walks run first, within the time): listener walks
// and casts per second per worker.
void BM_ListenerTracing(benchmark::State& bench) {
  const auto workers = std::uint64_t(bench.range(0));
  const bool bidirectional = bench.range(1) != 0;
  kyxa::testing::TracingScene scene;
  scene.setListener({3.5f, 3.0f, 1.4f}, 1.5f);
  for (float x : {2.0f, 5.0f, 6.5f, 8.0f}) scene.addSource({x, 2.0f + x * 0.3f, 1.6f}, 1.5f);
  kyxa::ThreadPool pool("KYXA Worker");
  kyxa::TracingContext context;
  context.pool = &pool;
  kyxa::prepareTracingThreads(context, workers, true);
  if (workers >= 2) pool.start();
  double walks = 0;
  double casts = 0;
  for (auto _ : bench) {
    for (auto& group : scene.groups) group->response.reset();
    scene.snapshot.listeners[0].estimate = 1.0f;
    for (auto& source : scene.snapshot.virtualSources) source.estimate = 1.0f;
    if (bidirectional) {
      kyxa::tracePaths(context, scene.snapshot, 0x2 | 0x4000);
    } else {
      kyxa::dispatchListenerRays(context, scene.snapshot, kyxa::plainListenerWalkJob);
    }
    for (const auto& state : context.threads) {
      for (const auto& counter : state->counters) {
        casts += double(counter.segments);
        walks += double(counter.budget) / double(context.settings.listenerSegmentBudget);
      }
    }
  }
  bench.counters["walks_per_worker"] = benchmark::Counter(walks / double(workers), benchmark::Counter::kIsRate);
  bench.counters["casts_per_worker"] = benchmark::Counter(casts / double(workers), benchmark::Counter::kIsRate);
  bench.counters["walks"] = benchmark::Counter(walks, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListenerTracing)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"workers", "bidirectional"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The scene of the update-stage benchmarks, made through the context's records: the
// 10 x 7 x 3 m shoebox (alpha 0.3) bare or furnished to about 20k triangles, one
// listener and four sources with maximum delays of 1.5 s, default settings
// (bidirectional) on W workers, after the updates that let the groups' delays grow.
bool prepareRoom(kyxa::testing::MeshedScene& scene, std::uint64_t workers, bool furnished) {
  scene.context.currentParameters().tracingThreadCount = workers;
  const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
  if (!scene.addMesh(furnished ? furnishedRoom() : shoebox(lo, hi), 0.3f, false)) return false;
  kyxa::testing::MeshedScene::place(scene.listener->transform, {3.5f, 3.0f, 1.4f});
  scene.listener->scalars[1] = 1.5f;  // maximum delays
  for (float x : {2.0f, 5.0f, 6.5f, 8.0f}) scene.addSource({x, 2.0f + x * 0.3f, 1.6f})->scalars[1] = 1.5f;
  for (int i = 0; i < 8; ++i) scene.context.updateScene(0.1, scene.scene);
  return true;
}

// The update stage's tracing of the room (bare: 0, furnished: 1) at a fixed trace
// quality scale of 1, with walks and casts per second per worker and the process's
// CPU time per update.
void BM_SceneTracing(benchmark::State& bench) {
  const auto workers = std::uint64_t(bench.range(0));
  kyxa::testing::MeshedScene scene;
  scene.context.currentParameters().flags &= ~0x10u;  // no adaptive scales
  if (!prepareRoom(scene, workers, bench.range(1) != 0)) {
    bench.SkipWithError("upload failed");
    return;
  }
  kyxa::PropagationState& state = scene.state();
  double walks = 0;
  double casts = 0;
  timespec start{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
  for (auto _ : bench) {
    kyxa::traceUpdate(state, scene.context.workerPool());
    for (const auto& thread : state.tracing.threads) {
      for (const auto& counter : thread->counters) {
        casts += double(counter.segments);
        walks += double(counter.budget) / double(state.tracing.settings.listenerSegmentBudget);
      }
    }
  }
  timespec end{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
  // The CPU time of all the process's threads per update: beside the real time it
  // shows how many cores the update really had.
  const double cpu = double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) * 1e-6;
  bench.counters["process_cpu_ms"] = cpu / double(bench.iterations());
  bench.counters["walks_per_worker"] = benchmark::Counter(walks / double(workers), benchmark::Counter::kIsRate);
  bench.counters["casts_per_worker"] = benchmark::Counter(casts / double(workers), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SceneTracing)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"workers", "furnished"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The bare room's update stage with adaptive scales: each update moves the trace
// quality scale towards the one whose tracing fits the update budget (0.05 s). The
// scale it settles at (1.0 or above: the full ray counts fit) and the mean measured
// trace time.
void BM_TraceScaleSettling(benchmark::State& bench) {
  kyxa::testing::MeshedScene scene;
  if (!prepareRoom(scene, std::uint64_t(bench.range(0)), false)) {
    bench.SkipWithError("upload failed");
    return;
  }
  kyxa::PropagationState& state = scene.state();
  state.updateSettings.flags |= 0x10u;  // adaptive scales
  double traceTime = 0;
  for (auto _ : bench) {
    kyxa::traceUpdate(state, scene.context.workerPool());
    traceTime += state.traceTime;
  }
  bench.counters["trace_scale"] = state.traceScale;
  bench.counters["trace_ms"] = traceTime * 1e3 / double(bench.iterations());
}
BENCHMARK(BM_TraceScaleSettling)
    ->Arg(2)
    ->ArgName("workers")
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
