#include "geometric/tracer_scene.h"

#include <new>

#include "geometric/geometric_audio_context.h"
#include "geometric/scene_cast.h"
#include "propagation/update_snapshot.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kDiffractionScene = 0x2 | 0x1000;
constexpr std::uint32_t kCarriesEdges = 0x2;

TracingSettings tracingSettings(const ContextParameters& parameters, const EngineSettings& engine) {
  TracingSettings settings;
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

// The mesh data of a geometry whose diffraction quads the tracer's walks meet.
const MeshGeometryData* edgeMesh(const kyxAudioGeometry_* geometry) {
  if (!geometry || geometry->type != KYX_AUDIO_GEOMETRY_MESH || !(geometry->flags & kCarriesEdges)) return nullptr;
  const MeshGeometryData& mesh = static_cast<const MeshGeometry*>(geometry)->mesh;
  const DiffractionMeshData& edges = mesh.diffraction;
  return (edges.state & DiffractionMeshData::kBuilt) && !edges.edges.empty() ? &mesh : nullptr;
}

ObjectReference objectReference(const kyxAudioObject_& object, const TransformPair& placement) {
  ObjectReference reference;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) {
      reference.localToWorld[r][k] = placement.localToWorld[r][k];
      reference.worldToLocal[r][k] = placement.worldToLocal[r][k];
    }
  reference.objectId = object.poolIndex;
  return reference;
}

void takeInstances(SceneUpdateState& update, bool withEdges) {
  InstanceBVH& tracer = update.tracerInstances;
  auto& references = update.propagation.update.objectReferences;
  tracer.instances = update.instances.instances;
  tracer.transforms = update.instances.transforms;
  const std::size_t n = std::min(update.instanceObjects.size(), tracer.transforms.size());
  for (std::size_t i = 0; i < n; ++i) references.push_back(objectReference(*update.instanceObjects[i], tracer.transforms[i]));
  for (std::size_t i = 0; i < n && withEdges; ++i) {
    const MeshGeometryData* mesh = edgeMesh(update.instanceObjects[i]->geometry);
    if (!mesh) continue;
    const TransformPair placement = tracer.transforms[i];
    tracer.instances.push_back(&mesh->edgeQuads);
    tracer.transforms.push_back(placement);
    ObjectReference& quads = references.emplace_back(objectReference(*update.instanceObjects[i], placement));
    quads.geometryFlags = ObjectReference::kDiffractionEdges;
  }
}

}  // namespace

void takeTracerScene(GeometricAudioContext& context, kyxAudioScene_& scene, float elapsed) {
  SceneUpdateState& update = scene.update;
  PropagationState& state = update.propagation;
  const ContextParameters& parameters = context.appliedParameters();
  takeUpdateSnapshot(state);
  state.updateSettings = {parameters.flags, parameters.asyncBudget, parameters.effortScale};
  state.tracing.settings = tracingSettings(parameters, context.settings());
  state.update.caster = {castTracerScene, &scene};
  state.update.objectReferences.clear();
  if (update.outsideCaster) return;
  InstanceBVH& tracer = update.tracerInstances;
  const bool withEdges = (parameters.flags & kDiffractionScene) == kDiffractionScene && parameters.count14 != 0;
  try {
    takeInstances(update, withEdges);
  } catch (const std::bad_alloc&) {  // the tracer then casts into an empty scene
    tracer.instances.clear();
    tracer.transforms.clear();
    state.update.objectReferences.clear();
  }
  tracer.refresh(elapsed, std::uint32_t(tracer.instances.size()), context.settings().hierarchyRebuildInterval());
  update.tracerQueries = {InstanceBVH::traceClosest, InstanceBVH::traceAny, nullptr, &tracer};
}

void bindTracerEdges(kyxAudioScene_& scene) {
  SceneUpdateState& update = scene.update;
  auto& references = update.propagation.update.objectReferences;
  const InstanceBVH& tracer = update.tracerInstances;
  for (std::size_t i = 0; i < references.size() && i < tracer.instances.size(); ++i) {
    ObjectReference& reference = references[i];
    if (!(reference.geometryFlags & ObjectReference::kDiffractionEdges)) continue;
    const auto& quads = static_cast<const EdgeQuadQuery&>(*tracer.instances[i]).data;
    reference.edges = {quads.edges, quads.neighbours};
  }
}

}  // namespace kyxa
