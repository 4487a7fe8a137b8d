#pragma once

#include "geometric/bvh.h"
#include "mesh_simplification/vec4.h"

namespace kyxa::math {

// Ray casts against a scene's triangle hierarchy with unit directions.
struct SceneRayHit {
  float distance;
  Vec4 normal;  // not normalised
};
inline bool castNearest(const BVH& scene, Vec4 origin, Vec4 direction, float minimum, float maximum,
                        SceneRayHit& hit) {
  kyxAudioRayData ray{};
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
  for (int k = 0; k < 3; ++k) {
    ray.origin[k] = o[k];
    ray.direction[k] = d[k];
  }
  ray.minimumDistance = minimum;
  ray.maximumDistance = maximum;
  ray.hitPrimitive = -1;
  if (!scene.built() || !scene.closestHit(ray)) return false;
  hit.distance = ray.maximumDistance;
  hit.normal = {ray.hitNormal[0], ray.hitNormal[1], ray.hitNormal[2], 0};
  return true;
}
inline bool castAny(const BVH& scene, Vec4 origin, Vec4 direction, float minimum, float maximum) {
  kyxAudioRayData ray{};
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
  for (int k = 0; k < 3; ++k) {
    ray.origin[k] = o[k];
    ray.direction[k] = d[k];
  }
  ray.minimumDistance = minimum;
  ray.maximumDistance = maximum;
  ray.hitPrimitive = -1;
  return scene.built() && scene.anyHit(ray);
}
// Whether the segment between two points, shortened by the offset at both ends,
// is free of scene triangles.
inline bool segmentIsFree(const BVH& scene, Vec4 from, Vec4 to, float offset) {
  const Vec4 d = to - from;
  return !castAny(scene, from, unit(d), offset, length(d) - offset);
}
inline BVH::Box boxOf(Vec4 min, Vec4 max) { return {{min.x, min.y, min.z}, {max.x, max.y, max.z}}; }

}  // namespace kyxa::math
