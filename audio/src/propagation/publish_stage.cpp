/*
 * Runs the publish side of propagation: it snapshots the scene, adapts the quality scale, then
 * works through the groups, the direct sound and the scene impulse-response step on that copy. The
 * work spans two calls, since publishPropagation returns a start time that finishPublish turns
 * into the publish time, which the next publish reads to adapt its scale. Rays reach the live
 * scene through a caster whose only argument is the propagation state, so the state has to hold
 * the scene and context before anything is cast.
 */
#include "propagation/publish_stage.h"

#include <algorithm>

#include "geometric/geometric_audio_context.h"
#include "geometric/scene.h"
#include "geometric/scene_cast.h"
#include "geometric/scene_result.h"
#include "propagation/direct_sound_stage.h"
#include "propagation/keep_out.h"
#include "propagation/propagation_state.h"
#include "propagation/publish_groups.h"
#include "propagation/quality_scales.h"
#include "propagation/scene_ir/scene_ir_steps.h"
#include "propagation/scene_snapshot.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kAdaptiveScales = 0x10;

// The scene's nearest hit through the scene's own queries.
void castIntoScene(void* user, RayQuery& query, SurfaceHit& surface) {
  auto& state = *static_cast<PropagationState*>(user);
  // The state stores both pointers as const void, and these casts must match the types that
  // publishPropagation put there. Both objects were passed to it as non-const, so removing const
  // is valid.
  auto& context = *static_cast<GeometricAudioContext*>(const_cast<void*>(state.casterContext));
  auto* scene = static_cast<kyxAudioScene_*>(const_cast<void*>(state.casterScene));
  kyxAudioRayData ray = sceneRay(query);
  context.traceRayFirstHit(scene, &ray);
  // A negative primitive means a miss, and surface then keeps the values the caller gave it.
  if (ray.hitPrimitive >= 0) describeSceneHit(context, *scene, ray, query, surface);
}

// The publish's counts and time in the scene result's write half, when it records
// statistics: listeners, sources and objects in the scene and taken, the virtual
// sources and the publish time.
void recordPublishStatistics(const kyxAudioScene_& scene, const PropagationState& state) {
  constexpr std::uint32_t kRecordStatistics = 1;
  auto* result = static_cast<kyxAudioSceneResult_*>(scene.result);
  if (!result) return;
  if (!(result->request.load() & kRecordStatistics)) return;
  SceneResultHalf& half = result->writeHalf();
  const PropagationSnapshot& snapshot = state.publish;
  // The order is the layout of the result's counts, which are told apart by position alone: in the
  // scene then taken for listeners, sources and objects, with the virtual sources last.
  const std::uint64_t counts[7] = {scene.listeners.size(),         snapshot.listeners.size(),
                                   scene.sources.size(),           snapshot.sources.size(),
                                   scene.objects.size(),           snapshot.objectsTaken,
                                   snapshot.virtualSources.size()};
  std::copy_n(counts, 7, half.counts);
  // Reads the time from the state, so finishPublish has to store it before calling this.
  half.syncDuration = state.publishTime;
}

// Shared by the regular publish and republishDirectSound, so both derive their settings from the
// applied parameters in the same way.
DirectSoundSettings directSoundSettings(GeometricAudioContext& context, const kyxAudioScene_& scene) {
  const ContextParameters& parameters = context.appliedParameters();
  DirectSoundSettings direct;
  direct.flags = parameters.flags;
  direct.qualityFactor = parameters.value0;
  direct.sampleBase = float(parameters.count7);
  direct.riseTime = parameters.valuesD[3];
  direct.fallTime = parameters.valuesD[4];
  direct.writesResult = scene.result != nullptr;
  return direct;
}

}  // namespace

void republishDirectSound(GeometricAudioContext& context, kyxAudioScene_& scene) {
  publishGroupResponses(scene.update.propagation, directSoundSettings(context, scene), 0.0f, true);
}

std::int64_t publishPropagation(GeometricAudioContext& context, kyxAudioScene_& scene, bool full, float step,
                                float accumulated) {
  PropagationState& state = scene.update.propagation;
  const ContextParameters& parameters = context.appliedParameters();
  const EngineSettings& engine = context.settings();
  const std::uint32_t flags = parameters.flags;
  state.casterScene = &scene;
  state.casterContext = &context;
  // The caster keeps the state's address, so the state must stay in place while the snapshot is in
  // use. The any-hit callbacks stay null, which leaves those questions to the nearest cast.
  state.publish.caster = {castIntoScene, &state};
  takeSceneIRs(state.sceneIRs, scene.impulseResponses, flags, engine.bands.size(), engine.secondShOrder, full);
  // The exclusive or keeps the bits that differ from the settings last stored for the update
  // stage, so switching transmission on or off both count as a change.
  const bool transmissionChanged = ((flags ^ state.updateSettings.flags) & kTransmissionFlag) != 0;
  snapshotScene(context, scene, state, full, transmissionChanged);
  std::int64_t start = 0;
  // Starting the clock here keeps the cost of the snapshot out of publishTime, and so out of the
  // scale adapted from it.
  getTimeNanoseconds(start);
  // At this point publishTime is still the previous publish's measurement, because finishPublish
  // writes the new one at the end.
  state.publishScale = adaptQualityScale(flags & kAdaptiveScales, state.publishScale,
                                         publishBudget(parameters.syncBudget, parameters.effortScale), state.publishTime);

  // Works on the snapshot's source entries, so it must follow the snapshot and precede the group
  // stages that read them.
  if (!scene.update.outsideCaster)
    keepSourcesOutOfGeometry(state.publish.sources, scene.update.instances, kKeepOutNormalThreshold, state.keepOut);

  PublishGroupSettings groups;
  groups.grouping.flags = flags;
  groups.grouping.sampleRate = engine.sampleRate;
  groups.grouping.blockLength = std::uint32_t(engine.sizes[1]);
  groups.grouping.shOrder = std::uint32_t(engine.secondShOrder);
  groups.virtualSources.flags = flags;
  groups.virtualSources.coarseWeight = parameters.valuesD[0];
  groups.virtualSources.decayTime = parameters.valuesD[1];
  groups.virtualSources.defaultStep = parameters.asyncBudget;
  publishSourceGroups(state, groups, state.random, step, accumulated, full, state.priorities);

  // Evaluates the groups' responses, so it needs the grouping done above.
  publishGroupResponses(state, directSoundSettings(context, scene), step, full);
  publishSceneIRStep(state, parameters, engine, step, accumulated, full);
  return start;
}

void finishPublish(kyxAudioScene_& scene, std::int64_t start, bool full) {
  PropagationState& state = scene.update.propagation;
  std::int64_t end = 0;
  getTimeNanoseconds(end);
  // The difference is scaled in double and narrowed last: 2,500,000 ns become 0.0025 s.
  state.publishTime = float(double(end - start) * 1e-9);
  // While a stage is in flight the write half is its own, to be handed over as it wrote it.
  if (full || !scene.update.inFlight.load()) recordPublishStatistics(scene, state);
}

}  // namespace kyxa
