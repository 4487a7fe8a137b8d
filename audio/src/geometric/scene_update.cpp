#include <cmath>
#include <new>

#include "geometric/geometric_audio_context.h"
#include "geometric/object_placement.h"
#include "geometric/scene_result.h"
#include "geometric/tracer_scene.h"
#include "propagation/publish_stage.h"
#include "propagation/scene_snapshot.h"
#include "propagation/update_stage.h"

namespace kyxa {
namespace {

constexpr kyxAudioContextFlags kNoPairResponses = 0x20000;  // the render passes are skipped
constexpr std::uint32_t kResultIntensityResponses = 0x2;
constexpr std::uint32_t kResultRenderedResponses = 0x4;
constexpr kyxAudioContextFlags kDiffraction = 0x1000;

bool resultRequests(kyxAudioScene_& scene, std::uint32_t request) {
  auto* result = static_cast<kyxAudioSceneResult_*>(scene.result);
  return result && (result->request.load() & request);
}

// Whether the scene's bound result asks for its pairs' intensity responses: their
// descriptions and the fill then run even while the render passes are skipped.
bool resultWantsPairs(kyxAudioScene_& scene) { return resultRequests(scene, kResultIntensityResponses); }

// Whether the render passes and the pairs' impulse responses run: unless they are
// skipped, and then still when the bound result asks for the rendered responses.
bool rendersPairs(kyxAudioScene_& scene, kyxAudioContextFlags flags) {
  return !(flags & kNoPairResponses) || resultRequests(scene, kResultRenderedResponses);
}

bool takesPart(const kyxAudioObject_* object) {
  if (!object || !(object->flags & 1u) || !object->geometry) return false;
  const kyxAudioGeometry_& geometry = *object->geometry;
  if (!(geometry.flags & 1u)) return false;
  return geometry.type != KYX_AUDIO_GEOMETRY_MESH || static_cast<const MeshGeometry&>(geometry).mesh.ready.load();
}

}  // namespace

namespace {

float secondsSince(std::int64_t start) {
  std::int64_t now = 0;
  getTimeNanoseconds(now);
  return float(double(now - start) * 1e-9);
}

// The statistics of the update stage (when the write half records them) and the
// hand-over: readers see the written half unless one holds the result.
void handOverResult(kyxAudioScene_& scene) {
  auto* result = static_cast<kyxAudioSceneResult_*>(scene.result);
  if (!result) return;
  SceneResultHalf& half = result->writeHalf();
  const PropagationState& state = scene.update.propagation;
  if (result->request.load() & 1u) {
    half.asyncDuration = scene.update.asyncDuration;
    half.counts[7] = state.tracedPaths.size();
    half.meanPairFigure = meanEntryEstimate(state.update);
    half.listenerLoadSum = scene.update.render.statistics.loadSum;
    half.largestLatency = scene.update.render.statistics.largestLatency;
  }
  result->flip();
}

}  // namespace

void SceneUpdateJob::run() { context->runAsyncUpdateStep(*scene, elapsed); }

// Counts the update and takes the scene's objects into it, with the instances of
// those that carry an enabled geometry.
void GeometricAudioContext::countUpdate(kyxAudioScene_& scene, bool full) {
  SceneUpdateState& state = scene.update;
  ++state.updateCount;
  if (full) state.lastFullUpdate = state.updateCount;
  state.objectList.clear();
  state.instances.instances.clear();
  state.instances.transforms.clear();
  try {
    for (kyxAudioObject_* object : scene.objects) {
      state.objectList.push_back(object);
      if (!takesPart(object)) continue;
      Affine placement;
      worldPlacement(*object, placement);
      state.instances.instances.push_back(object->geometry->query);
      state.instances.transforms.push_back(TransformPair::fromAxes(placement));
    }
  } catch (const std::bad_alloc&) {  // the update goes on without instances
    state.instances.instances.clear();
    state.instances.transforms.clear();
  }
}

// The render passes' pair descriptions and render states; with the passes skipped,
// only the descriptions a bound result's fill reads.
void GeometricAudioContext::describePairs(kyxAudioScene_& scene, bool full) {
  SceneUpdateState& state = scene.update;
  if (rendersPairs(scene, applied_.flags)) {
    updatePairResponses(scene, full);
  } else if ((full || !state.inFlight.load()) && resultWantsPairs(scene)) {  // the stage owns the write half
    publishSnapshotCopy(state.propagation.publish, state.updateCount, state.render);
  }
}

void GeometricAudioContext::runSyncUpdateStep(kyxAudioScene_& scene, float elapsed) {
  std::int64_t start = 0;
  getTimeNanoseconds(start);
  SceneUpdateState& state = scene.update;
  if (!state.outsideCaster) {
    state.instances.refresh(elapsed, std::uint32_t(scene.objects.size()), settings_.hierarchyRebuildInterval());
    state.queries.traceClosestHit = InstanceBVH::traceClosest;
    state.queries.traceAnyHit = InstanceBVH::traceAny;
    state.queries.userData = &state.instances;
  }
  state.syncDuration = secondsSince(start);
}

void GeometricAudioContext::runAsyncUpdateStep(kyxAudioScene_& scene, float, bool refillResult) {
  geometryLock_.lock();
  std::int64_t start = 0;
  getTimeNanoseconds(start);
  bindTracerEdges(scene);
  PropagationState& propagation = scene.update.propagation;
  propagation.tracing.tasksInline =
      workerPool_.stopped() && updatePool_.getCurrentThreadIndex() == ~std::uint64_t(0);
  traceUpdate(propagation, workerPool_);
  const bool render = rendersPairs(scene, applied_.flags);
  // The result's items come first: the pairs' response jobs write their rendered
  // responses into them.
  if (render || resultWantsPairs(scene)) prepareSceneResult(scene, scene.update.render);
  propagation.traceTime = secondsSince(start);
  if (render) {
    scene.update.render.timings.tracing = propagation.traceTime;
    updateRenderPairs(scene.update.render);
  }
  propagation.impulseResponseTime = std::fmax(0.0f, secondsSince(start) - propagation.traceTime);
  scene.update.asyncDuration = propagation.traceTime + propagation.impulseResponseTime;
  if (refillResult) refillSceneResult(scene);
  handOverResult(scene);
  geometryLock_.unlock();
  scene.update.inFlight.exchange(0);
}

// With diffraction, the result's pairs take the direct sound as the update's traced
// early paths leave it; the caller's side republishes it under the publish lock.
void GeometricAudioContext::refillSceneResult(kyxAudioScene_& scene) {
  if (!(applied_.flags & kDiffraction) || !resultWantsPairs(scene)) return;
  publishLock_.lock();
  MutexUnlockGuard unlock(publishLock_);
  republishDirectSound(*this, scene);
  fillSceneResult(scene, scene.update.render);
}

// The caller's side of a full update, up to the hand-over to the update stage.
void GeometricAudioContext::publishFullUpdate(kyxAudioScene_& scene, float step) {
  SceneUpdateState& state = scene.update;
  const GeometryPublishLock locks(*this);
  if (updatePool_.getThreadCount() != settings_.updateThreadCount)
    updatePool_.setThreadCount(settings_.updateThreadCount, false);
  applied_ = current_;
  countUpdate(scene, true);
  runSyncUpdateStep(scene, step);
  const std::int64_t publishStart = publishPropagation(*this, scene, true, step, state.accumulated);
  prepareDirectivities(state.propagation.publish);
  linkDirectivityPatterns(*this, state.propagation.publish);
  prepareHRTFs(state.propagation.publish);
  takeTracerScene(*this, scene, step);
  describePairs(scene, true);
  finishPublish(scene, publishStart, true);
  // Taken here, not by the job: the partial publishes made while it runs rewrite them.
  state.render.timings.publish = state.propagation.publishTime;
  state.render.timings.update = state.syncDuration;
  state.inFlight.exchange(1);
}

// An update that traces nothing: the synchronous step and a light publish, under the
// publish lock.
void GeometricAudioContext::publishLightUpdate(kyxAudioScene_& scene, float elapsed) {
  publishLock_.lock();
  MutexUnlockGuard unlock(publishLock_);
  countUpdate(scene, false);
  runSyncUpdateStep(scene, elapsed);
  const std::int64_t publishStart = publishPropagation(*this, scene, false, elapsed, scene.update.accumulated);
  describePairs(scene, false);
  finishPublish(scene, publishStart, false);
}

// The caller's side holds the publish lock (a full update the geometry lock before
// it); it waits for a stage in flight, and runs a stage, only without them, since the
// stage holds the geometry lock.
void GeometricAudioContext::updateSceneImpl(kyxAudioScene_& scene, float elapsed, bool asynchronous) {
  SceneUpdateState& state = scene.update;
  state.accumulated += elapsed;
  state.render.synchronous = !asynchronous;
  const bool soon = state.updateCount != 0 && current_.value20 > state.accumulated;
  const bool editWaits = state.updateCount != 0 && geometryWaiters_.load() != 0;
  if (asynchronous && (state.inFlight.load() || soon || editWaits)) {
    publishLightUpdate(scene, elapsed);
    return;
  }
  if (state.inFlight.load()) state.group.wait();
  publishFullUpdate(scene, asynchronous ? elapsed : state.accumulated);
  if (asynchronous) {
    state.job.elapsed = state.accumulated;
    runOnUpdatePool(state.job);
  } else {
    runAsyncUpdateStep(scene, state.accumulated, true);
  }
  state.accumulated = 0.0f;
}

bool GeometricAudioContext::updateScenes(double elapsed, kyxAudioScene_* scene, bool asynchronous) {
  if (scene && scene->context != this) return false;
  if (scene) {
    updateSceneImpl(*scene, float(elapsed), asynchronous);
  } else {
    scenes_.forEachLive([&](kyxAudioScene_& each) { updateSceneImpl(each, float(elapsed), asynchronous); });
  }
  return true;
}

bool GeometricAudioContext::publishSceneStep(double elapsed, kyxAudioScene_* scene) {
  if (!scene || scene->context != this) return false;
  scene->update.accumulated += float(elapsed);
  scene->update.render.synchronous = false;  // as the light publishes of asynchronous updates
  publishLightUpdate(*scene, float(elapsed));
  return true;
}

bool GeometricAudioContext::updateScene(double elapsed, kyxAudioScene_* scene) {
  return updateScenes(elapsed, scene, false);
}

bool GeometricAudioContext::updateSceneAsync(double elapsed, kyxAudioScene_* scene) {
  return updateScenes(elapsed, scene, true);
}

void GeometricAudioContext::finishSceneUpdate(kyxAudioScene_* scene) {
  if (!scene) {
    updatePool_.waitIdle();
  } else if (scene->context == this) {
    scene->update.group.wait();
  } else if (scene->context) {
    scene->context->finishSceneUpdate(scene);
  }
}

}  // namespace kyxa
