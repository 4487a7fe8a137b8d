// Costs of the runtime's hot paths on a started system with no entities.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/system_state.h"
#include "core/memory/allocator.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "running_system.h"
#include "core/tasks/task_system.h"

namespace {

using bench_support::RunningSystem;

// A trivial export: the whole entry frame around copying the version text.
void BM_TrivialExportThroughEntryFrame(benchmark::State& state) {
  RunningSystem system(0);
  if (!system.started()) return state.SkipWithError("start-up failed");
  char version[128];
  for (auto _ : state) benchmark::DoNotOptimize(kyxAvatar2_GetVersionString(version, sizeof version));
}
BENCHMARK(BM_TrivialExportThroughEntryFrame);

void BM_UpdateWithNoEntities(benchmark::State& state) {
  RunningSystem system(1);
  if (!system.started()) return state.SkipWithError("start-up failed");
  for (auto _ : state) benchmark::DoNotOptimize(kyxAvatar2_Update(1.0f / 60.0f));
}
BENCHMARK(BM_UpdateWithNoEntities);

// Submit on the main thread, process on a worker, notify back on the main thread.
void BM_TaskSubmitToNotifyRoundTrip(benchmark::State& state) {
  RunningSystem system(1);
  if (!system.started()) return state.SkipWithError("start-up failed");
  auto& tasks = avatarSystem::getContext()->getFacet<avatar::tasks::ITaskSystem>();
  for (auto _ : state) {
    bool notified = false;
    tasks.getExecutor()
        .submit(0, [] { return avatar::tasks::kTaskComplete; }, [&notified] { notified = true; })
        .wait();
    while (!notified) tasks.update(0.0f);
  }
}
BENCHMARK(BM_TaskSubmitToNotifyRoundTrip);

// The baseline for the hooked allocation below.
void BM_PlainMalloc(benchmark::State& state) {
  for (auto _ : state) {
    void* block = std::malloc(64);
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
}
BENCHMARK(BM_PlainMalloc);

// Through host callbacks that use malloc, with tracking on.
void BM_HookedAllocation(benchmark::State& state) {
  mem::setAllocator([](std::uint64_t size, void*) { return std::malloc(size); },
                    [](void* block, void*) { std::free(block); }, nullptr, false);
  for (auto _ : state) {
    void* block = mem::allocate(64);
    benchmark::DoNotOptimize(block);
    mem::release(block);
  }
  mem::checkLeaks();
}
BENCHMARK(BM_HookedAllocation);

}  // namespace
