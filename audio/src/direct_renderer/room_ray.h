#pragma once

#include <cstdint>

namespace KyxHQ {

// One first-hit query into the geometric engine's scene.
struct RoomRay {
  float origin[3] = {};
  float direction[3] = {};
  float nearLimit = 0;
  float hitDistance = 3.4028235e38f;
  std::int32_t triangle = -1;  // -1: nothing was hit
  float normal[3] = {};        // not necessarily of unit length
  const void* geometry = nullptr;  // what was hit, for the scene's material lookup
};

// The material of a traced hit: either four stored band reflectances, or a
// material whose absorption curve is read at the band centres.
struct RoomRayMaterial {
  bool storedBands = false;
  float bands[4] = {};
  void* material = nullptr;
};

// The scene queries the room ray cast needs, supplied by the owner of the
// geometric context (its scene trace, the hit's material and the material's
// absorption curve).
struct SceneRayQueries {
  void* scene = nullptr;
  std::int32_t (*traceFirstHit)(void* scene, RoomRay& ray) = nullptr;
  RoomRayMaterial (*rayMaterial)(void* scene, const RoomRay& ray) = nullptr;
  // The material's absorption at a frequency; 0 on success.
  std::int32_t (*absorptionAt)(void* material, float frequency, float* value) = nullptr;
};

// Traces one ray: non-zero on a hit with reflectances inside 0..1, filling the hit
// point, the unit normal facing against the ray and the four band reflectances.
std::int32_t traceRoomRay(const float origin[3], const float direction[3], const SceneRayQueries& scene, float hit[3],
                          float normal[3], float bands[4]);

// The dynamic room's ray cast into the scene: userData is a SceneRayQueries.
void roomRaycastCallback(const float origin[3], const float direction[3], float hit[3], float normal[3],
                         float bands[4], void* userData);

}  // namespace KyxHQ
