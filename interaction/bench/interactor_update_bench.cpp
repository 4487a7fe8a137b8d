// tacx_Interactor_Update of one poke interactor among 1 to 1000 poke interactables,
// with the heap allocations made per update reported as a counter.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tacx_kit.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_PokeInteractorUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<int32_t> patches, buttons;
  for (int i = 0; i < count; ++i) {
    // Buttons in a row 15 cm apart, each a 10 cm square on the plane z = 0.
    tacx_Pose pose{0, 0, 0, 1, 0.15f * static_cast<float>(i), 0, 0};
    tacx_ClipBox box{0, 0, 0, 0.1f, 0.1f, 0.02f};
    patches.push_back(tacx_ClippedPlaneSurface_Create(&pose, &box, 1));
    buttons.push_back(tacx_PokeInteractable_Create(patches.back()));
  }
  int32_t finger = tacx_PokeInteractor_Create();
  // A fingertip that hovers, presses and releases the first button, over and over.
  const float path[] = {-0.04f, -0.02f, -0.01f, 0.002f, 0.006f, -0.004f, -0.02f, -0.04f};
  std::size_t step = 0;
  // One round of the path first: what the interactor sets up when it first meets
  // an interactable is not part of the steady update.
  for (float z : path) {
    tacx_PokeInteractor_SetPointTransform(finger, tacx_Pose{0, 0, 0, 1, 0.01f, 0, z});
    tacx_Interactor_Update(finger);
  }
  long before = allocations.load();
  for (auto _ : state) {
    tacx_Pose tip{0, 0, 0, 1, 0.01f, 0, path[step++ % std::size(path)]};
    tacx_PokeInteractor_SetPointTransform(finger, tip);
    tacx_Interactor_Update(finger);
  }
  state.counters["allocations_per_update"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
  tacx_Interactor_Destroy(finger);
  for (int32_t b : buttons) tacx_Interactable_Destroy(b);
  for (int32_t p : patches) tacx_SurfacePatch_Destroy(p);
}
BENCHMARK(BM_PokeInteractorUpdate)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
