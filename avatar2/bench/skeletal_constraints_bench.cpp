// One solve of the upper-body rig: 10 bodies, 15 constraints, 4 iterations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "animation/pose.h"
#include "core/memory/allocator.h"
#include "assets/constraint_solver_data_item.h"
#include "constraints/constraint_solver.h"
#include "constraints/constraint_type.h"
#include "upper_body_rig.h"

namespace {

// Times repeated solves of one constraint rig and reports how many allocations each makes. The
// allocator hook is installed before anything is built and adds to this counter, which runs on
// across benchmark runs, so the result is a difference between two readings.
std::atomic<std::int64_t> allocations{0};

void BM_SolveUpperBody(benchmark::State& state) {
  mem::setAllocator(
      [](std::uint64_t size, void*) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        return std::malloc(size);
      },
      [](void* block, void*) { std::free(block); }, nullptr, false);
  {
    // The enclosing block destroys the item, the solver and the pose before checkLeaks() runs;
    // otherwise their memory would still be held at the check.
    constraints::registerConstraintTypes();
    auto hierarchy = constraint_fixtures::makeUpperBodyHierarchy();
    const std::string text = constraint_fixtures::readDataFile("upper_body.constraints");
    auto item = asset::makeConstraintSolverDataItem(text.data(), text.size(), "upper_body", 1);
    constraints::ConstraintSolver solver;
    solver.setHierarchy(hierarchy);
    std::string error;
    if (!item || !solver.initialize(*item, error)) {
      state.SkipWithError(error.c_str());
    } else {
      animation::Pose pose(hierarchy);
      pose.resetToDefault();
      solver.resetToPose(pose, true, 1.0f);
      // One solve runs before the first reading, so what only a first solve allocates is not
      // counted.
      solver.solve(pose, true, 1.0f / 60.0f);
      std::int64_t solves = 0;
      const std::int64_t before = allocations.load();
      for (auto _ : state) {
        // Moves joint 0 through ten positions, 0 to 0.09, so successive solves get different
        // input.
        pose.jointTransforms[0].translation.x = 0.01f * static_cast<float>(solves % 10);
        solver.solve(pose, true, 1.0f / 60.0f);
        benchmark::DoNotOptimize(pose.jointTransforms.data());
        ++solves;
      }
      state.counters["allocations/solve"] =
          static_cast<double>(allocations.load() - before) / static_cast<double>(solves == 0 ? 1 : solves);
    }
  }
  mem::checkLeaks();
}
BENCHMARK(BM_SolveUpperBody);

}  // namespace
