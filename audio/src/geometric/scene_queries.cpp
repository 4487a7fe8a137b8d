/*
 * Answers ray, material and geometry queries through the routines and instances held in a scene's
 * update state, after checking that the scene belongs to this context. A refused trace leaves the
 * ray unchanged, and the other refused queries return null.
 */
#include "geometric/geometric_audio_context.h"

namespace kyxa {

// A scene that was never updated has no query routines yet: its rays hit nothing.
void GeometricAudioContext::traceRayFirstHit(kyxAudioScene_* scene, kyxAudioRayData* ray) {
  if (!scene || !ray || scene->context != this || !scene->update.queries.traceClosestHit) return;
  scene->update.queries.traceClosestHit(scene->update.queries.userData, ray);
}

void GeometricAudioContext::traceRayAnyHit(kyxAudioScene_* scene, kyxAudioRayData* ray) {
  if (!scene || !ray || scene->context != this || !scene->update.queries.traceAnyHit) return;
  scene->update.queries.traceAnyHit(scene->update.queries.userData, ray);
}

namespace {

const Material* hitMaterial(const kyxAudioScene_& scene, const kyxAudioRayData& ray, bool internal) {
  const SceneQuerySlots& queries = scene.update.queries;
  // This routine takes precedence and is called before the hit check, so it also receives rays
  // that hit nothing, and the internal flag doesn't reach it.
  if (queries.getHitMaterial) return static_cast<const Material*>(queries.getHitMaterial(queries.userData, &ray));
  if (!ray.hitGeometry || ray.hitPrimitive < 0) return nullptr;
  const auto& geometry = *static_cast<const kyxAudioGeometry_*>(ray.hitGeometry);
  return (internal ? geometry.internalMaterial : geometry.material)(geometry, ray);
}

}  // namespace

const Material* GeometricAudioContext::getRayMaterial(kyxAudioScene_* scene, const kyxAudioRayData* ray) {
  if (!scene || !ray || scene->context != this) return nullptr;
  return hitMaterial(*scene, *ray, false);
}

const Material* GeometricAudioContext::getRayInternalMaterial(kyxAudioScene_* scene, const kyxAudioRayData* ray) {
  if (!scene || !ray || scene->context != this) return nullptr;
  return hitMaterial(*scene, *ray, true);
}

// The pointer refers to storage inside the scene, whose instances are cleared and refilled by each
// update, so it mustn't be read while one runs.
const InstanceBVH* GeometricAudioContext::getSceneGeometry(kyxAudioScene_* scene) {
  if (!scene || scene->context != this) return nullptr;
  return &scene->update.instances;
}

}  // namespace kyxa
