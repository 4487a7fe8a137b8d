#pragma once

#include <cstdint>
#include <vector>

#include "geometric/ray_fan.h"
#include "propagation/material_response.h"
#include "propagation/propagation_medium.h"
#include "propagation/snapshot_entries.h"
#include "propagation/surface_samplers.h"
#include "propagation/tracing/object_reference.h"

struct kyxAudioObject_;

namespace kyxa {

class GeometryQuery;
struct MeshData;

// What the snapshot keeps beside each object reference: the shape rays meet (the
// geometry's query, or a mesh's diffraction quads), its object, for a mesh the data
// whose triangles name their group, and the run of the snapshot's material list that
// its groups read (none for quads).
struct ObjectEntry {
  const GeometryQuery* shape = nullptr;
  const kyxAudioObject_* object = nullptr;
  const MeshData* mesh = nullptr;
  std::uint32_t firstMaterial = 0;
  std::uint32_t materialCount = 0;
};

// A ray of the propagation code's scene casts: unit direction, the distance range,
// the cast mask (propagation passes 2) and the hit index (-1 for none).
struct RayQuery {
  float origin[4] = {0, 0, 0, 0};
  float direction[4] = {0, 0, 0, 0};
  float minimum = 0.0f;
  float maximum = 0.0f;
  std::uint32_t mask = 2;
  std::int32_t hitIndex = -1;
};

// What a nearest hit tells about the surface: its material's band values (those of
// the default material unless the caster knows better) and whether it bounds a
// closed body (crossed twice, so each crossing counts sqrt(t)).
struct SurfaceHit {
  float transmission[4] = {0, 0, 0, 0};
  float reflectance[4] = {0.9f, 0.9f, 0.9f, 0.9f};
  float scattering[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  bool closedBody = false;
  float normal[4] = {0, 0, 0, 0};  // the hit surface's normal, not normalised
  std::uint32_t reference = ~0u;   // the object reference hit, when the caster knows it
  // The hit's material as the snapshot took it, when the caster knows it (valid while
  // the snapshot stands).
  const MaterialResponse* material = nullptr;
};

// The scene's nearest-hit cast: on a hit it sets the hit index, shortens the maximum
// distance to the hit distance and describes the surface.
struct SceneCaster {
  void (*castNearest)(void* context, RayQuery& ray, SurfaceHit& surface) = nullptr;
  void* context = nullptr;
  // Whether any surface lies within the ray's distance range, stopping at the first
  // one; when null the nearest cast answers.
  bool (*castAny)(void* context, const RayQuery& ray) = nullptr;
  // Of a fan of rays, those that meet a surface within their range, as a mask (bit
  // r for ray r); when null each ray is cast alone.
  std::uint32_t (*castAnyFan)(void* context, const RayFan& fan) = nullptr;
};

// The copy of the scene that one update works on.
struct PropagationSnapshot {
  // The product of the band transmissions of the surfaces between the ray's origin
  // and the target, flags |= 1 when the first cast meets nothing and |= 2 when the
  // target is reached through surfaces; false when the sound is stopped (energy
  // below 1e-6 or more than 19 surfaces).
  bool transmission(RayQuery& ray, const float target[4], float offset, float bands[4], std::uint32_t& flags) const;
  // Points the shapes at their sphere or mesh data and every entry (virtual sources
  // too) at its first shape, in this snapshot's own lists.
  void linkShapes();

  SceneCaster caster;
  const PropagationMedium* medium = nullptr;  // null: nothing propagates
  PropagationMedium sceneMedium;
  float metresPerUnit = 1.0f;
  float unitsPerMetre = 1.0f;
  std::vector<ListenerEntry> listeners;
  std::vector<SourceEntry> sources;
  std::vector<ObjectPrimitive> listenerPrimitives;
  std::vector<ObjectPrimitive> sourcePrimitives;
  // The data of attached sphere shapes, then of the spheres that stand for grouped
  // members without shapes.
  std::vector<SphereSurface> spheres;
  std::vector<MeshSurface> meshes;  // the data of attached mesh shapes
  std::size_t attachedSpheres = 0;  // the spheres of attached shapes
  // One virtual source per active group, each listener's after each other, and the
  // shapes of their members in world coordinates.
  std::vector<SourceEntry> virtualSources;
  std::vector<ObjectPrimitive> virtualSourcePrimitives;
  std::vector<struct SourceGroup*> activeGroups;
  std::vector<ObjectReference> objectReferences;  // the placed objects that the casts hit
  std::vector<ObjectEntry> objects;                // one per object reference, in the same order
  // The objects' material band values as the snapshot took them; the first is the
  // default material's.
  std::vector<MaterialResponse> objectMaterials;
  std::uint32_t objectsTaken = 0;  // objects with an entry, their second shapes not counted
};

}  // namespace kyxa
