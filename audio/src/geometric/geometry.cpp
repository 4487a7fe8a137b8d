/*
 * Finds the material behind a ray's hit and intersects rays with analytic spheres. A mesh goes
 * from hit triangle to group to material, so its routines need a ray that a cast has already
 * filled in; a sphere has one material for every hit.
 */
#include "geometric/geometry.h"

#include <cmath>

#include "geometric/geometric_audio_context.h"

namespace kyxa {

template <>
void GeometryAsyncDeleter::run() {
  context->releaseGeometry(record);
}

const Material* MeshGeometry::getHitInternalMaterial(const kyxAudioGeometry_& geometry, const kyxAudioRayData& ray) {
  const MeshGeometryData& mesh = static_cast<const MeshGeometry&>(geometry).mesh;
  if (ray.hitPrimitive < 0 || std::size_t(ray.hitPrimitive) >= mesh.triangleMaterials.size()) return nullptr;
  const std::uint32_t group = mesh.triangleMaterials[std::size_t(ray.hitPrimitive)];
  // Points into the copies' vector, so it is valid only until that vector reallocates.
  return group < mesh.materialCopies.size() ? &mesh.materialCopies[group].material : nullptr;
}

const Material* MeshGeometry::getHitMaterial(const kyxAudioGeometry_& geometry, const kyxAudioRayData& ray) {
  const MeshGeometryData& mesh = static_cast<const MeshGeometry&>(geometry).mesh;
  if (ray.hitPrimitive >= 0 && std::size_t(ray.hitPrimitive) < mesh.triangleMaterials.size()) {
    const std::uint32_t group = mesh.triangleMaterials[std::size_t(ray.hitPrimitive)];
    // A group without its own material falls through to the private copy, which may also be none.
    if (group < mesh.groupMaterials.size() && mesh.groupMaterials[group]) return mesh.groupMaterials[group];
  }
  return getHitInternalMaterial(geometry, ray);
}

const Material* SphereGeometry::getHitMaterial(const kyxAudioGeometry_& geometry, const kyxAudioRayData&) {
  return static_cast<const SphereGeometry&>(geometry).material;
}

void SphereGeometry::upload(const float position[3], float size) {
  // Rays and bounds read only the query's centre and radius, so both sets must change together.
  for (int a = 0; a < 3; ++a) centre[a] = sphere.centre[a] = position[a];
  radius = sphere.radius = size;
}

void SphereQuery::bounds(BVH::Box& out) const {
  for (int a = 0; a < 3; ++a) {
    out.minimum[a] = centre[a] - radius;
    out.maximum[a] = centre[a] + radius;
  }
}

bool SphereQuery::intersect(kyxAudioRayData& ray) const {
  float offset[3], e = 0.0f, b = 0.0f;
  for (int a = 0; a < 3; ++a) {
    offset[a] = centre[a] - ray.origin[a];
    e += offset[a] * offset[a];
    b += offset[a] * ray.direction[a];
  }
  const float r2 = radius * radius;
  // With the centre 5 ahead and radius 1, e = 25, b = 5 and g = 1: the crossings are at 4 and 6.
  const float g = b * b + r2 - e;
  float t;
  if (r2 > e) {  // from inside: the far side
    t = b + std::sqrt(g);
  } else {
    if (b < 0.0f || g < 0.0f) return false;
    t = b - std::sqrt(g);
    // A ray from the surface (or with its near side cut off) leaves through the far side.
    if (t < ray.minimumDistance) t = b + std::sqrt(g);
  }
  // Written negated so that a NaN distance also misses; a miss leaves the ray untouched.
  if (!(ray.minimumDistance <= t && t <= ray.maximumDistance)) return false;
  ray.maximumDistance = t;
  // Not normalised: its length is the radius.
  for (int a = 0; a < 3; ++a) ray.hitNormal[a] = ray.origin[a] + t * ray.direction[a] - centre[a];
  ray.hitNormal[3] = 0.0f;
  ray.hitPrimitive = 0;
  ray.hitGeometry = identifier;
  return true;
}

}  // namespace kyxa
