/*
 * Adapts a scene's ray tracing and material lookup to the plain callbacks the direct renderer
 * holds. The scene travels as an untyped pointer, and each callback casts it back. traceFirstHit
 * writes its hit into the RoomRay, and rayMaterial rebuilds the engine's record from that same
 * ray, so the trace has to come first.
 */
#include "geometric/room_ray_queries.h"

#include "geometric/geometric_audio_context.h"

namespace kyxa {
namespace {

constexpr std::int32_t kInvalidParameter = 2001;

kyxAudioRayData toRayData(const KyxHQ::RoomRay& ray) {
  kyxAudioRayData data{};
  for (int a = 0; a < 3; ++a) data.origin[a] = ray.origin[a], data.direction[a] = ray.direction[a];
  data.minimumDistance = ray.nearLimit;
  // One field serves both directions: hitDistance is the search limit before a trace and the
  // distance of the hit after it.
  data.maximumDistance = ray.hitDistance;
  data.hitPrimitive = ray.triangle;
  for (int a = 0; a < 3; ++a) data.hitNormal[a] = ray.normal[a];
  data.hitGeometry = ray.geometry;
  return data;
}

std::int32_t traceFirstHit(void* scene, KyxHQ::RoomRay& ray) {
  auto* record = static_cast<kyxAudioScene_*>(scene);
  kyxAudioRayData data = toRayData(ray);
  data.hitPrimitive = -1;
  record->context->traceRayFirstHit(record, &data);
  ray.triangle = data.hitPrimitive;
  // On a miss only the triangle has changed; distance, normal and geometry keep their earlier
  // values.
  if (data.hitPrimitive < 0) return 0;
  ray.hitDistance = data.maximumDistance;
  for (int a = 0; a < 3; ++a) ray.normal[a] = data.hitNormal[a];
  ray.geometry = data.hitGeometry;
  return 1;
}

KyxHQ::RoomRayMaterial rayMaterial(void* scene, const KyxHQ::RoomRay& ray) {
  auto* record = static_cast<kyxAudioScene_*>(scene);
  const kyxAudioRayData data = toRayData(ray);
  KyxHQ::RoomRayMaterial material;
  material.material = const_cast<Material*>(record->context->getRayInternalMaterial(record, &data));
  return material;
}

std::int32_t absorptionAt(void* material, float frequency, float* value) {
  if (!material || !value) return kInvalidParameter;
  *value = static_cast<const Material*>(material)->absorption.evaluate(frequency);
  return 0;
}

}  // namespace

KyxHQ::SceneRayQueries sceneRayQueries(kyxAudioScene_* scene) {
  return KyxHQ::SceneRayQueries{scene, traceFirstHit, rayMaterial, absorptionAt};
}

}  // namespace kyxa
