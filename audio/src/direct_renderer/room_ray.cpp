/*
 * Answers one room ray from the scene's query functions, giving the hit point, a normal facing the
 * ray and four band reflectances. The outputs are written only after all checks pass, so a result
 * of 0 leaves them untouched.
 */
#include "direct_renderer/room_ray.h"

#include <cmath>

#include "platform/frequency_bands.h"

namespace KyxHQ {

std::int32_t traceRoomRay(const float origin[3], const float direction[3], const SceneRayQueries& scene, float hit[3],
                          float normal[3], float bands[4]) {
  if (!scene.traceFirstHit) return 0;
  RoomRay ray;
  for (int i = 0; i < 3; ++i) ray.origin[i] = origin[i], ray.direction[i] = direction[i];
  scene.traceFirstHit(scene.scene, ray);
  if (ray.triangle == -1) return 0;
  float reflectance[4];
  const RoomRayMaterial material = scene.rayMaterial ? scene.rayMaterial(scene.scene, ray) : RoomRayMaterial{};
  if (material.storedBands) {
    for (int b = 0; b < 4; ++b) reflectance[b] = material.bands[b];
  } else {
    const kyxa::FrequencyBands& bands = kyxa::engineBands();
    for (int b = 0; b < 4; ++b) {
      float absorption = 0;
      // Without an absorption query the band reflects fully.
      if (scene.absorptionAt) scene.absorptionAt(material.material, bands.centre(b), &absorption);
      reflectance[b] = 1 - absorption;
    }
  }
  for (float r : reflectance)
    if (!(r >= 0 && r <= 1)) return 0;
  float n[3] = {ray.normal[0], ray.normal[1], ray.normal[2]};
  const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length > 0)
    for (float& v : n) v /= length;
  // RoomAnalyzer counts a hit as good only if its normal points back, so the triangle's winding
  // must not matter.
  if (n[0] * direction[0] + n[1] * direction[1] + n[2] * direction[2] > 0)
    for (float& v : n) v = -v;
  for (int i = 0; i < 3; ++i) {
    hit[i] = origin[i] + ray.hitDistance * direction[i];
    normal[i] = n[i];
  }
  for (int b = 0; b < 4; ++b) bands[b] = reflectance[b];
  return 1;
}

void roomRaycastCallback(const float origin[3], const float direction[3], float hit[3], float normal[3],
                         float bands[4], void* userData) {
  // The result can be dropped because castRay zeroes hit and normal beforehand, which already
  // reads as a miss.
  if (userData) traceRoomRay(origin, direction, *static_cast<const SceneRayQueries*>(userData), hit, normal, bands);
}

}  // namespace KyxHQ
