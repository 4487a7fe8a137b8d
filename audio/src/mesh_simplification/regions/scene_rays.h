#pragma once

#include "geometric/bvh.h"
#include "mesh_simplification/vec4.h"

namespace kyxa::math {

// The queries the placement asks of a scene's geometry: nearest and any hit of a
// ray, whether any triangle meets a box, and the box of the whole scene.
struct SceneGeometry {
  const void* user = nullptr;
  bool (*closestHit)(const void* user, kyxAudioRayData& ray) = nullptr;
  bool (*anyHit)(const void* user, kyxAudioRayData& ray) = nullptr;
  bool (*overlaps)(const void* user, const BVH::Box& box) = nullptr;
  // False when the geometry has no bounds.
  bool (*bounds)(const void* user, BVH::Box& out) = nullptr;

  bool available() const { return user != nullptr; }
  bool overlapsBox(const BVH::Box& box) const { return available() && overlaps(user, box); }
};

// The queries of any hierarchy with closestHit, anyHit, bounds and built, and the
// given box test.
template <class Tree, bool (Tree::*Overlap)(const BVH::Box&) const>
SceneGeometry sceneGeometryOf(const Tree& tree) {
  SceneGeometry g;
  if (!tree.built()) return g;
  g.user = &tree;
  g.closestHit = [](const void* u, kyxAudioRayData& ray) { return static_cast<const Tree*>(u)->closestHit(ray); };
  g.anyHit = [](const void* u, kyxAudioRayData& ray) { return static_cast<const Tree*>(u)->anyHit(ray); };
  g.overlaps = [](const void* u, const BVH::Box& box) { return (static_cast<const Tree*>(u)->*Overlap)(box); };
  g.bounds = [](const void* u, BVH::Box& out) {
    static_cast<const Tree*>(u)->bounds(out);
    return true;
  };
  return g;
}
inline SceneGeometry sceneGeometryOf(const BVH& tree) { return sceneGeometryOf<BVH, &BVH::overlapsAny>(tree); }

// Ray casts against a scene's geometry with unit directions.
struct SceneRayHit {
  float distance;
  Vec4 normal;  // not normalised
};
inline kyxAudioRayData rayOf(Vec4 origin, Vec4 direction, float minimum, float maximum) {
  kyxAudioRayData ray{};
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
  for (int k = 0; k < 3; ++k) {
    ray.origin[k] = o[k];
    ray.direction[k] = d[k];
  }
  ray.minimumDistance = minimum;
  ray.maximumDistance = maximum;
  ray.hitPrimitive = -1;
  return ray;
}
inline bool castNearest(const SceneGeometry& scene, Vec4 origin, Vec4 direction, float minimum, float maximum,
                        SceneRayHit& hit) {
  kyxAudioRayData ray = rayOf(origin, direction, minimum, maximum);
  if (!scene.available() || !scene.closestHit(scene.user, ray)) return false;
  hit.distance = ray.maximumDistance;
  hit.normal = {ray.hitNormal[0], ray.hitNormal[1], ray.hitNormal[2], 0};
  return true;
}
inline bool castAny(const SceneGeometry& scene, Vec4 origin, Vec4 direction, float minimum, float maximum) {
  kyxAudioRayData ray = rayOf(origin, direction, minimum, maximum);
  return scene.available() && scene.anyHit(scene.user, ray);
}
// Whether the segment between two points, shortened by the offset at both ends,
// is free of scene triangles.
inline bool segmentIsFree(const SceneGeometry& scene, Vec4 from, Vec4 to, float offset) {
  const Vec4 d = to - from;
  return !castAny(scene, from, unit(d), offset, length(d) - offset);
}
inline BVH::Box boxOf(Vec4 min, Vec4 max) { return {{min.x, min.y, min.z}, {max.x, max.y, max.z}}; }

}  // namespace kyxa::math
