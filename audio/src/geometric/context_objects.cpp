/*
 * Creates and destroys the context's scenes, objects, geometries, materials and control volumes,
 * which live in pools and are checked by the pool before their slot is given back. Scenes, objects
 * and materials are released in the destroy call itself. Geometries and control volumes are only
 * marked there; a deleter job releases them later through the matching release method. The
 * geometry lock guards the pools of those two kinds, and the publish lock guards the materials.
 */
#include "geometric/geometric_audio_context.h"

namespace kyxa {

// Before the pools are started the job runs to its end on the calling thread. Callers must
// therefore not hold a lock that the job takes, as the control volume deleter does with the
// geometry lock.
void GeometricAudioContext::runOnUpdatePool(ThreadPool::Job& job) {
  if (poolsStarted_) {
    updatePool_.addJob(&job);
  } else {
    job.run();
  }
}

kyxAudioScene_* GeometricAudioContext::createScene(const kyxAudioSceneConfiguration* configuration) {
  const std::uint32_t index = scenes_.acquire(this);
  if (index == scenes_.kNone) return nullptr;
  kyxAudioScene_* scene = scenes_.slot(index);
  // The caller's queries are taken only as a complete set of three callbacks; with one of them
  // null the scene keeps the queries it was acquired with.
  if (configuration && configuration->traceClosestHit && configuration->traceAnyHit && configuration->getHitMaterial) {
    const SceneQuerySlots caster{configuration->traceClosestHit, configuration->traceAnyHit,
                                 configuration->getHitMaterial, configuration->userData};
    scene->update.queries = scene->update.tracerQueries = caster;
    scene->update.outsideCaster = true;
  }
  return scene;
}

bool GeometricAudioContext::destroyScene(kyxAudioScene_* scene) {
  if (!scenes_.recognise(scene, this)) return false;
  // The slot may be handed out again after the release, so the scene's queued update jobs have to
  // finish first.
  scene->update.group.wait();
  scenes_.release(scene->poolIndex);
  return true;
}

void GeometricAudioContext::bindSceneResult(kyxAudioScene_& scene, kyxAudioSceneResult_* result) {
  // Waiting before the locks are taken means that none of them is held while the scene's jobs
  // finish.
  scene.update.group.wait();
  const GeometryPublishLock locks(*this);  // the caller's side of updates writes statistics
  scene.result = result;
}

kyxAudioObject_* GeometricAudioContext::createObject(const kyxAudioObjectConfiguration* configuration) {
  const std::uint32_t index = objects_.acquire(this);
  if (index == objects_.kNone) return nullptr;
  kyxAudioObject_* object = objects_.slot(index);
  if (configuration) object->flags = configuration->flags;
  return object;
}

bool GeometricAudioContext::destroyObject(kyxAudioObject_* object) {
  if (!objects_.recognise(object, this)) return false;
  objects_.release(object->poolIndex);
  return true;
}

kyxAudioGeometry_* GeometricAudioContext::createGeometry(kyxAudioGeometryType type) {
  // Deleter jobs release geometries on "KYXA Update": the pools change under the
  // geometry lock.
  geometryLock_.lock();
  MutexUnlockGuard unlock(geometryLock_);
  auto take = [this](auto& pool) -> kyxAudioGeometry_* {
    const std::uint32_t index = pool.acquire(this);
    return index == pool.kNone ? nullptr : pool.slot(index);
  };
  switch (type) {
    case KYX_AUDIO_GEOMETRY_MESH: return take(meshGeometries_);
    case KYX_AUDIO_GEOMETRY_SPHERE: return take(sphereGeometries_);
    default: return nullptr;
  }
}

bool GeometricAudioContext::destroyGeometry(kyxAudioGeometry_* geometry) {
  // Only the context is checked: the record may be in use by a queued update, so the
  // deleter job makes the remaining checks when it runs. A second destroy before then
  // is refused rather than queueing the job twice.
  if (!geometry || geometry->context != this || geometry->deletePending) return false;
  if (geometry->type != KYX_AUDIO_GEOMETRY_MESH && geometry->type != KYX_AUDIO_GEOMETRY_SPHERE) return true;
  // Set before the job is handed over: the job may run inside the next call, after which the
  // record must not be touched.
  geometry->deletePending = true;
  runOnUpdatePool(geometry->deleter);
  return true;
}

void GeometricAudioContext::releaseGeometry(kyxAudioGeometry_* geometry) {
  geometryLock_.lock();
  MutexUnlockGuard unlock(geometryLock_);
  // One body serves both pools: the record type is taken from what slot() returns, and the base
  // pointer is cast to it. The caller must pick the pool by the geometry's type, or the cast is
  // wrong.
  auto release = [&](auto& pool) {
    using Record = std::remove_reference_t<decltype(*pool.slot(0))>;
    auto* record = static_cast<Record*>(geometry);
    if (pool.recognise(record, this)) pool.release(record->poolIndex);
  };
  // Whatever is not a mesh is treated as a sphere here; destroyGeometry queues no job for other
  // types.
  if (geometry->type == KYX_AUDIO_GEOMETRY_MESH) {
    release(meshGeometries_);
  } else {
    release(sphereGeometries_);
  }
}

kyxAudioMaterial_* GeometricAudioContext::createMaterial() {
  // Snapshots and uploads look materials up in the pool under the publish lock.
  publishLock_.lock();
  MutexUnlockGuard unlock(publishLock_);
  const std::uint32_t index = materials_.acquire(this);
  return index == materials_.kNone ? nullptr : materials_.slot(index);
}

bool GeometricAudioContext::destroyMaterial(kyxAudioMaterial_* material) {
  publishLock_.lock();  // as for new materials
  MutexUnlockGuard unlock(publishLock_);
  if (!materials_.recognise(material, this)) return false;
  materials_.release(material->poolIndex);
  return true;
}

kyxAudioControlVolume_* GeometricAudioContext::createControlVolume() {
  geometryLock_.lock();  // as for geometries
  MutexUnlockGuard unlock(geometryLock_);
  const std::uint32_t index = controlVolumes_.acquire(this);
  return index == controlVolumes_.kNone ? nullptr : controlVolumes_.slot(index);
}

bool GeometricAudioContext::destroyControlVolume(kyxAudioControlVolume_* volume) {
  if (!volume || volume->context != this || volume->deletePending) return false;
  volume->deletePending = true;
  runOnUpdatePool(volume->deleter);
  return true;
}

void GeometricAudioContext::releaseControlVolume(kyxAudioControlVolume_* volume) {
  geometryLock_.lock();
  MutexUnlockGuard unlock(geometryLock_);
  // An unrecognised record is left alone without a report, since the destroy call has already
  // returned to its caller.
  if (controlVolumes_.recognise(volume, this)) controlVolumes_.release(volume->poolIndex);
}

template <>
void ControlVolumeAsyncDeleter::run() {
  context->releaseControlVolume(record);
}

}  // namespace kyxa
