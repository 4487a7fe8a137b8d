#include "propagation/update_stage.h"

#include "propagation/propagation_state.h"
#include "propagation/quality_scales.h"
#include "propagation/scene_ir/scene_ir_steps.h"
#include "propagation/tracing/tracing_dispatch.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kAdaptiveScales = 0x10;
constexpr std::uint32_t kDeterministic = 0x200;
constexpr std::uint32_t kRayTraced = 0x4000000;

}  // namespace

void traceUpdate(PropagationState& state, ThreadPool& workers) {
  std::int64_t start = 0;
  getTimeNanoseconds(start);
  const UpdateStageSettings& settings = state.updateSettings;
  const std::uint32_t flags = settings.flags;
  state.traceScale =
      adaptQualityScale(flags & kAdaptiveScales, state.traceScale,
                        traceBudget(settings.updateBudget, settings.budgetScale, state.impulseResponseTime),
                        state.traceTime);
  TracingContext& tracing = state.tracing;
  if (traceSceneIRStep(state)) {
    // The sets gave every group its response: nothing is traced.
  } else if (flags & kRayTraced) {
    tracing.pool = &workers;
    tracing.pathCache = &state.tracedPaths;
    tracing.settings.traceScale = state.traceScale;
    prepareTracingThreads(tracing, tracing.settings.workers, flags & kDeterministic);
    tracePaths(tracing, state.update, flags);
  } else {
    for (SourceGroup* group : state.update.activeGroups)
      if (group) group->response.reset();
  }
  std::int64_t end = 0;
  getTimeNanoseconds(end);
  state.traceTime = float(double(end - start) * 1e-9);
}

}  // namespace kyxa
