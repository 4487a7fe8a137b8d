#include "propagation/scene_ir/scene_ir_steps.h"

#include "geometric/context_settings.h"
#include "propagation/propagation_state.h"
#include "propagation/scene_ir/scene_ir_stage.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kPublishLookups = 0x40000;

// The context's side of a lookup's settings: flags, bands, order and the smoothing
// rates (the direction rate, the reflection rate and the settle time).
SceneIRQuerySettings querySettings(const ContextParameters& parameters, const EngineSettings& engine) {
  SceneIRQuerySettings settings;
  settings.flags = parameters.flags;
  settings.bandCount = engine.bands.size();
  settings.order = engine.secondShOrder;
  settings.directionRate = parameters.valuesD[2];
  settings.reflectionRate = parameters.valuesD[0];
  settings.settleTime = parameters.valuesD[1];
  return settings;
}

}  // namespace

void publishSceneIRStep(PropagationState& state, const ContextParameters& parameters, const EngineSettings& engine,
                        float dt, float accumulated, bool full) {
  SceneIRSets& sets = state.sceneIRs;
  SceneIRQuerySettings settings = querySettings(parameters, engine);
  const bool merged = sets.update.size() > 1;
  if (full) {
    state.sceneIRSettings = settings;
    state.sceneIRStep = accumulated;
    // No update stage runs beside a full publish: the merged set's mutex is made
    // here, so that a later publish and the update stage never race to make it.
    if (merged && !sets.mutex.valid()) sets.mutex.create();
  }
  const std::uint32_t both = kSceneIRPropagation | kPublishLookups;
  if ((settings.flags & both) != both || sets.update.empty() || (merged && !sets.mutex.valid())) return;
  settings.unitsPerMetre = state.publish.unitsPerMetre;
  settings.stamp = state.updateStamp;
  publishSceneIRs(sets, state.publish, settings, dt, state.publishSceneIRScratch);
}

bool traceSceneIRStep(PropagationState& state) {
  if (!(state.updateSettings.flags & kSceneIRPropagation) || state.sceneIRs.update.empty()) return false;
  SceneIRQuerySettings settings = state.sceneIRSettings;
  settings.unitsPerMetre = state.update.unitsPerMetre;
  settings.stamp = state.fullUpdateStamp;
  traceSceneIRs(state.sceneIRs, state.update, state.sceneIRPaths, settings, state.sceneIRStep, state.sceneIRScratch);
  return true;
}

}  // namespace kyxa
