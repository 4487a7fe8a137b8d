/*
 * Gives each active group its response by one of three routes, then applies or resets the control
 * volumes whichever route ran. Scene impulse responses are tried first, the tracer comes second,
 * and without either the responses are emptied.
 */
#include "propagation/update_stage.h"

#include "propagation/propagation_state.h"
#include "propagation/quality_scales.h"
#include "propagation/scene_ir/scene_ir_steps.h"
#include "propagation/tracing/tracing_dispatch.h"
#include "rendering/control_volumes.h"
#include "rendering/path_bookkeeping.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kFinishResponses = 0x8;
constexpr std::uint32_t kAdaptiveScales = 0x10;
// Either bit is enough to ask for trimming.
constexpr std::uint32_t kTrimResponses = 0x20 | 0x40;
constexpr std::uint32_t kControlVolumes = 0x8000000;
constexpr std::uint32_t kDeterministic = 0x200;
constexpr std::uint32_t kRayTraced = 0x4000000;

}  // namespace

void traceUpdate(PropagationState& state, ThreadPool& workers) {
  const UpdateStageSettings& settings = state.updateSettings;
  const std::uint32_t flags = settings.flags;
  TracingContext& tracing = state.tracing;
  if (traceSceneIRStep(state)) {
    // The sets gave every group its response: nothing is traced.
  } else if (flags & kRayTraced) {
    // What the last stage's impulse responses took is not left to the tracer.
    state.traceScale =
        adaptQualityScale(flags & kAdaptiveScales, state.traceScale,
                          traceBudget(settings.updateBudget, settings.budgetScale, state.impulseResponseTime),
                          state.traceTime);
    tracing.pool = &workers;
    tracing.pathCache = &state.tracedPaths;
    // The pool, cache and scale go into the context before the threads are prepared and the paths
    // traced from it.
    tracing.settings.traceScale = state.traceScale;
    prepareTracingThreads(tracing, tracing.settings.workers, flags & kDeterministic);
    smoothSourceEnergies(state.update);
    tracePaths(tracing, state.update, flags);
    updateRequiredIRLengths(state.update, (flags & kTrimResponses) != 0);
    if (flags & kFinishResponses) estimateLateReverb(state.update, state.updateReverbScratch);
  } else {
    // Emptying keeps a response traced earlier from sounding on after tracing is switched off.
    for (SourceGroup* group : state.update.activeGroups)
      if (group) group->response.reset();
  }
  if ((flags & kControlVolumes) && !state.controlVolumes.empty())
    applyControlVolumes(state.controlVolumes, state.controlVolumeHierarchy, state.controlVolumeHits, state.update);
  else
    resetControlVolumeModifiers(state.update);
}

float meanEntryEstimate(const PropagationSnapshot& snapshot) {
  // Summed in double so that many small estimates are not lost to rounding. Plain sources are left
  // out, as each virtual source already carries its members' mean: listeners at 2 and virtual
  // sources at 4 give 3 for one of each.
  double sum = 0.0;
  for (const ListenerEntry& entry : snapshot.listeners) sum += entry.estimate;
  for (const SourceEntry& entry : snapshot.virtualSources) sum += entry.estimate;
  const std::size_t count = snapshot.listeners.size() + snapshot.virtualSources.size();
  return count ? float(sum / double(count)) : 0.0f;
}

}  // namespace kyxa
