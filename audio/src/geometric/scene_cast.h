#pragma once

#include "QuenbyXRAudioRecords.h"
#include "geometric/ray_fan.h"

struct kyxAudioScene_;

namespace kyxa {

class GeometricAudioContext;
struct RayQuery;
struct SurfaceHit;

// A propagation ray as the scene's ray queries take it, with no hit yet.
kyxAudioRayData sceneRay(const RayQuery& query);

// What a scene query's hit tells a propagation cast: the hit index, the hit
// distance and the normal, and the surface's band values from the hit's material
// over the context's bands (the default response when it has none). Spheres and
// meshes bound bodies with an inside medium.
void describeSceneHit(GeometricAudioContext& context, kyxAudioScene_& scene, const kyxAudioRayData& ray,
                      RayQuery& query, SurfaceHit& surface);

// The update stage's nearest-hit cast (user: the scene) through the tracer's
// instances. The hit names its object reference and the material bands the
// update-side snapshot took; on the diffraction quads of a mesh the hit index is the
// quad triangle (triangle t standing for edge t / 2) and no material is looked up.
void castTracerScene(void* scene, RayQuery& query, SurfaceHit& surface);
// Whether the ray meets anything through the tracer's instances (user: the scene),
// stopping at the first hit.
bool anyTracerSceneHit(void* scene, const RayQuery& query);
// Of a fan of rays, those that meet anything through the tracer's instances, as a
// mask (user: the scene).
std::uint32_t anyTracerSceneFanHits(void* scene, const RayFan& fan);

}  // namespace kyxa
