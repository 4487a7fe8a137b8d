/*
 * Turns the update-side snapshot into what the tracer casts against, and later attaches edge
 * records to it. Object i of the snapshot, its object reference, tracer instance i and transform i
 * describe one entry, so the code depends on their indices matching. `takeTracerScene` must run
 * before `bindTracerEdges`, which walks the references and instances it left.
 */
#include "geometric/tracer_scene.h"

#include <cstring>
#include <new>

#include "geometric/geometric_audio_context.h"
#include "geometric/scene_cast.h"
#include "propagation/update_snapshot.h"

namespace kyxa {
namespace {

TracingSettings tracingSettings(const ContextParameters& parameters, const EngineSettings& engine) {
  TracingSettings settings;
  // A count below 1 becomes 1, so there is at least one worker.
  settings.workers = parameters.tracingThreadCount < 1 ? 1 : parameters.tracingThreadCount;
  settings.qualityFactor = parameters.value0;
  settings.listenerRayBase = parameters.count8;
  settings.listenerRayMinimum = parameters.countsB[0];
  settings.listenerSegmentBudget = parameters.count9;
  settings.sourceRayBase = parameters.count10;
  settings.sourceRayMinimum = parameters.countsB[1];
  settings.storedVertices = parameters.count11;
  settings.bounceLimit = parameters.count14;
  settings.pathCacheCapacity = parameters.count15;
  settings.receiverPathMinimum = parameters.countA;
  settings.rayOffsetMetres = engine.constants[16];
  return settings;
}

// The update-side snapshot's object entries as the tracer's instances, each placed
// by its object reference.
void takeInstances(InstanceBVH& tracer, const PropagationSnapshot& snapshot) {
  tracer.instances.clear();
  tracer.transforms.clear();
  for (std::size_t i = 0; i < snapshot.objects.size(); ++i) {
    const ObjectReference& reference = snapshot.objectReferences[i];
    TransformPair placement;
    std::memcpy(placement.worldToLocal, reference.worldToLocal, sizeof(placement.worldToLocal));
    std::memcpy(placement.localToWorld, reference.localToWorld, sizeof(placement.localToWorld));
    tracer.instances.push_back(snapshot.objects[i].shape);
    tracer.transforms.push_back(placement);
  }
}

}  // namespace

void takeTracerScene(GeometricAudioContext& context, kyxAudioScene_& scene, float elapsed) {
  SceneUpdateState& update = scene.update;
  PropagationState& state = update.propagation;
  const ContextParameters& parameters = context.appliedParameters();
  // Comes first: the code below sets the caster in this snapshot and reads or empties its object
  // lists.
  takeUpdateSnapshot(state);
  state.updateSettings = {parameters.flags, parameters.asyncBudget, parameters.effortScale};
  state.tracing.settings = tracingSettings(parameters, context.settings());
  state.update.caster = {castTracerScene, &scene};
  state.controlVolumeHierarchy.refresh(elapsed, std::uint32_t(scene.objects.size()),
                                       context.settings().hierarchyRebuildInterval());
  if (update.outsideCaster) {  // the caster's hits name no object of the snapshot
    // The tracer's own instances stay as the last update left them; with no references,
    // `bindTracerEdges` has nothing to walk.
    state.update.objectReferences.clear();
    state.update.objects.clear();
    return;
  }
  InstanceBVH& tracer = update.tracerInstances;
  try {
    takeInstances(tracer, state.update);
  } catch (const std::bad_alloc&) {  // the tracer then casts into an empty scene
    // A failure can leave the instances one longer than the transforms, so both go, and the
    // snapshot's lists with them, to keep the indices matched. The refresh below then runs with a
    // count of 0.
    tracer.instances.clear();
    tracer.transforms.clear();
    state.update.objectReferences.clear();
    state.update.objects.clear();
  }
  tracer.refresh(elapsed, std::uint32_t(tracer.instances.size()), context.settings().hierarchyRebuildInterval());
  // The queries keep the address of the hierarchy in `scene.update`, so the scene must stay where
  // it is while they are used.
  update.tracerQueries = {InstanceBVH::traceClosest, InstanceBVH::traceAny, nullptr, &tracer};
  state.update.caster.castAny = anyTracerSceneHit;
  state.update.caster.castAnyFan = anyTracerSceneFanHits;
}

void bindTracerEdges(kyxAudioScene_& scene) {
  SceneUpdateState& update = scene.update;
  auto& references = update.propagation.update.objectReferences;
  const InstanceBVH& tracer = update.tracerInstances;
  for (std::size_t i = 0; i < references.size() && i < tracer.instances.size(); ++i) {
    ObjectReference& reference = references[i];
    if (!(reference.geometryFlags & ObjectReference::kDiffractionEdges)) continue;
    // The cast is unchecked: it relies on the flag being set only where instance i is an edge-quad
    // query.
    const auto& quads = static_cast<const EdgeQuadQuery&>(*tracer.instances[i]).data;
    reference.edges = {quads.edges, quads.neighbours};
  }
}

}  // namespace kyxa
