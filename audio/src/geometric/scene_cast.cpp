/*
 * Connects the propagation stage's ray casts to a scene's tracer queries. A RayQuery becomes an
 * engine ray, the query slots trace it, and the hit goes back into the query and the SurfaceHit.
 * Surface bands come from the update-side snapshot where the hit names one of its objects, and
 * otherwise from the material the context finds for the ray.
 */
#include "geometric/scene_cast.h"

#include "geometric/geometric_audio_context.h"
#include "propagation/material_response.h"
#include "propagation/object_snapshot.h"

namespace kyxa {

kyxAudioRayData sceneRay(const RayQuery& query) {
  kyxAudioRayData ray{};
  for (int i = 0; i < 4; ++i) {
    ray.origin[i] = query.origin[i];
    ray.direction[i] = query.direction[i];
  }
  ray.minimumDistance = query.minimum;
  ray.maximumDistance = query.maximum;
  ray.mask = query.mask;
  // A negative primitive means no hit; the casts below test for it after tracing.
  ray.hitPrimitive = -1;
  return ray;
}

void describeSceneHit(GeometricAudioContext& context, kyxAudioScene_& scene, const kyxAudioRayData& ray,
                      RayQuery& query, SurfaceHit& surface) {
  query.hitIndex = ray.hitPrimitive;
  query.maximum = ray.maximumDistance;
  for (int i = 0; i < 4; ++i) surface.normal[i] = ray.hitNormal[i];
  // Without a material the band values already in the surface stay as the caller set them.
  if (const Material* material = context.getRayMaterial(&scene, &ray)) {
    MaterialResponse bands;
    const EngineSettings& settings = context.settings();
    computeMaterialBands(*material, settings.bands.data(), settings.bands.size(), context.appliedParameters().flags,
                         bands);
    // bands is local to this block, so its values are passed on but surface.material is not
    // pointed at it.
    describeSurface(bands, surface);
  }
  surface.closedBody = ray.hitGeometry != nullptr;
}

bool anyTracerSceneHit(void* user, const RayQuery& query) {
  auto& scene = *static_cast<kyxAudioScene_*>(user);
  const SceneQuerySlots& queries = scene.update.tracerQueries;
  // The slots are empty until the first update, and a ray then meets nothing.
  if (!queries.traceAnyHit) return false;
  kyxAudioRayData ray = sceneRay(query);
  queries.traceAnyHit(queries.userData, &ray);
  return ray.hitPrimitive >= 0;
}

std::uint32_t anyTracerSceneFanHits(void* user, const RayFan& fan) {
  return static_cast<kyxAudioScene_*>(user)->update.tracerInstances.fanHits(fan);
}

void castTracerScene(void* user, RayQuery& query, SurfaceHit& surface) {
  auto& scene = *static_cast<kyxAudioScene_*>(user);
  const SceneQuerySlots& queries = scene.update.tracerQueries;
  if (!queries.traceClosestHit) return;
  kyxAudioRayData ray = sceneRay(query);
  queries.traceClosestHit(queries.userData, &ray);
  // A miss leaves both the query and the surface untouched.
  if (ray.hitPrimitive < 0) return;
  const auto& references = scene.update.propagation.update.objectReferences;
  // An outside caster's instance numbers do not index the snapshot's references, nor does one past
  // their end, so such hits are described from the ray alone.
  if (scene.update.outsideCaster || ray.hitInstance >= references.size()) {
    describeSceneHit(*scene.context, scene, ray, query, surface);
    return;
  }
  surface.reference = ray.hitInstance;
  query.hitIndex = ray.hitPrimitive;
  query.maximum = ray.maximumDistance;
  for (int i = 0; i < 4; ++i) surface.normal[i] = ray.hitNormal[i];
  // Diffraction quads stop here with the index, distance and normal set.
  if (references[ray.hitInstance].edgeData()) return;
  const PropagationSnapshot& snapshot = scene.update.propagation.update;
  const MaterialResponse& material = objectMaterial(snapshot, ray.hitInstance, ray.hitPrimitive);
  describeSurface(material, surface);
  // The address is kept, not a copy, so the surface is usable only while that response stays in
  // place.
  surface.material = &material;
  surface.closedBody = ray.hitGeometry != nullptr;
}

}  // namespace kyxa
