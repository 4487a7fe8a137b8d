#include "propagation/object_snapshot.h"

#include <cmath>
#include <new>

#include "geometric/geometric_audio_context.h"
#include "geometric/geometry.h"
#include "geometric/instance_bvh.h"
#include "geometric/object_placement.h"
#include "geometric/scene.h"
#include "propagation/propagation_state.h"
#include "propagation/scene_snapshot.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kDiffractionScene = 0x2 | 0x1000;
constexpr std::uint32_t kCarriesEdges = 0x2;  // geometry flag

// The shape rays meet on the object's geometry: an enabled sphere or a ready, enabled
// mesh of this context whose bounds are not empty; null otherwise.
const GeometryQuery* objectShape(const GeometricAudioContext& context, const kyxAudioObject_* object) {
  if (!object || object->context != &context || !(object->flags & 1u) || !object->geometry) return nullptr;
  const kyxAudioGeometry_& geometry = *object->geometry;
  if (geometry.context != &context || !(geometry.flags & 1u)) return nullptr;
  if (geometry.type == KYX_AUDIO_GEOMETRY_MESH) {
    if (!static_cast<const MeshGeometry&>(geometry).mesh.ready.load()) return nullptr;
  } else if (geometry.type != KYX_AUDIO_GEOMETRY_SPHERE) {
    return nullptr;
  }
  BVH::Box bounds{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
  geometry.query->bounds(bounds);
  for (int a = 0; a < 3; ++a)
    if (!(bounds.maximum[a] >= bounds.minimum[a])) return nullptr;
  return geometry.query;
}

// The mesh's diffraction quads when the mesh carries built edges.
const GeometryQuery* edgeShape(const kyxAudioGeometry_& geometry) {
  if (geometry.type != KYX_AUDIO_GEOMETRY_MESH || !(geometry.flags & kCarriesEdges)) return nullptr;
  const MeshGeometryData& mesh = static_cast<const MeshGeometry&>(geometry).mesh;
  const DiffractionMeshData& edges = mesh.diffraction;
  return (edges.state & DiffractionMeshData::kBuilt) && !edges.edges.empty() ? &mesh.edgeQuads : nullptr;
}

// The object's world placement, carried ahead over its motion: position by the
// velocity, the axes by one first-order step of the angular velocity.
TransformPair worldTransforms(const kyxAudioObject_& object, float ahead) {
  Affine placement;
  worldPlacement(object, placement);
  if (ahead != 0.0f) {
    for (int i = 0; i < 3; ++i) placement[3][i] += ahead * object.vectors[0].values[i];
    turnRows(placement, object.vectors[1].values, ahead);
  }
  return TransformPair::fromAxes(placement);
}

ObjectReference objectReference(const kyxAudioObject_& object, const TransformPair& placement) {
  ObjectReference reference;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) {
      reference.localToWorld[r][k] = placement.localToWorld[r][k];
      reference.worldToLocal[r][k] = placement.worldToLocal[r][k];
    }
  reference.objectId = object.poolIndex;
  return reference;
}

// Appends the band values of each of the mesh's material copies (one for each
// distinct material of its groups), refreshing them first on full snapshots: from the
// groups' material, or the copy's own curves when they have none (or it is the copy
// itself, as for meshes read from files). A copy whose material is not a live
// material of this context reads the default material. The caller's side of the update holds the publish lock, which
// uploads take to replace the copies and material edits to change the curves.
void takeMeshMaterials(GeometricAudioContext& context, MeshGeometryData& mesh, bool refresh, bool force,
                       std::vector<MaterialResponse>& out) {
  for (std::size_t g = 0; g < mesh.materialCopies.size(); ++g) {
    MaterialCopy& copy = mesh.materialCopies[g];
    const Material* own = g < mesh.groupMaterials.size() ? mesh.groupMaterials[g] : nullptr;
    if (!own || own == &copy.material) {
      own = &copy.material;
    } else if (!context.materials().recognise(static_cast<const kyxAudioMaterial_*>(own), &context)) {
      out.push_back(out.front());
      continue;
    }
    if (refresh) context.updateMaterialCopy(*own, force, copy);
    out.push_back(copy.bands);
  }
}

// Appends the band values of the sphere's material (its copy, refreshed on full
// snapshots), or the default material's when it has none or not a live one of this
// context.
void takeSphereMaterial(GeometricAudioContext& context, SphereGeometry& sphere, bool refresh, bool force,
                        std::vector<MaterialResponse>& out) {
  const auto* own = static_cast<const kyxAudioMaterial_*>(sphere.material);
  if (!own || !context.materials().recognise(own, &context)) {
    out.push_back(out.front());
    return;
  }
  if (refresh) context.updateMaterialCopy(*own, force, sphere.materialCopy);
  out.push_back(sphere.materialCopy.bands);
}

// The objects into the snapshot's emptied lists; throws std::bad_alloc when memory is
// short.
void takeObjects(GeometricAudioContext& context, const kyxAudioScene_& scene, PropagationSnapshot& snapshot, bool full,
                 bool forceMaterials, float ahead) {
  const ContextParameters& parameters = context.appliedParameters();
  const EngineSettings& settings = context.settings();
  MaterialResponse& fallback = snapshot.objectMaterials.emplace_back();
  computeMaterialBands(scene.update.material, settings.bands.data(), settings.bands.size(), parameters.flags, fallback);
  const bool withEdges = (parameters.flags & kDiffractionScene) == kDiffractionScene && parameters.count14 != 0;
  for (kyxAudioObject_* object : scene.objects) {
    const GeometryQuery* shape = objectShape(context, object);
    if (!shape) continue;
    kyxAudioGeometry_& geometry = *object->geometry;
    ObjectEntry entry{shape, object, nullptr, std::uint32_t(snapshot.objectMaterials.size()), 1};
    if (geometry.type == KYX_AUDIO_GEOMETRY_MESH) {
      MeshGeometryData& mesh = static_cast<MeshGeometry&>(geometry).mesh;
      takeMeshMaterials(context, mesh, full, forceMaterials, snapshot.objectMaterials);
      entry.mesh = &mesh;
      entry.materialCount = std::uint32_t(mesh.materialCopies.size());
    } else {
      takeSphereMaterial(context, static_cast<SphereGeometry&>(geometry), full, forceMaterials,
                         snapshot.objectMaterials);
    }
    const TransformPair placement = worldTransforms(*object, ahead);
    snapshot.objectReferences.push_back(objectReference(*object, placement));
    snapshot.objects.push_back(entry);
    ++snapshot.objectsTaken;
    const GeometryQuery* quads = withEdges ? edgeShape(geometry) : nullptr;
    if (!quads) continue;
    ObjectReference& reference = snapshot.objectReferences.emplace_back(objectReference(*object, placement));
    reference.geometryFlags = ObjectReference::kDiffractionEdges;
    snapshot.objects.push_back({quads, object, nullptr, 0, 0});
  }
}

void clearObjects(PropagationSnapshot& snapshot) {
  snapshot.objectReferences.clear();
  snapshot.objects.clear();
  snapshot.objectMaterials.clear();
  snapshot.objectsTaken = 0;
}

}  // namespace

void snapshotObjects(GeometricAudioContext& context, const kyxAudioScene_& scene, PropagationState& state, bool full,
                     bool forceMaterials, float ahead) {
  PropagationSnapshot& snapshot = state.publish;
  clearObjects(snapshot);
  try {
    takeObjects(context, scene, snapshot, full, forceMaterials, ahead);
  } catch (const std::bad_alloc&) {  // the casts then meet nothing
    clearObjects(snapshot);
  }
}

const MaterialResponse& objectMaterial(const PropagationSnapshot& snapshot, std::uint32_t entry,
                                       std::int32_t primitive) {
  static const MaterialResponse kNone;
  const auto& materials = snapshot.objectMaterials;
  if (materials.empty()) return kNone;
  if (entry >= snapshot.objects.size()) return materials.front();
  const ObjectEntry& object = snapshot.objects[entry];
  std::uint32_t group = 0;
  if (object.mesh) {
    const auto& groups = object.mesh->triangleMaterials;
    if (primitive < 0 || std::size_t(primitive) >= groups.size()) return materials.front();
    group = groups[std::size_t(primitive)];
  }
  const std::size_t index = std::size_t(object.firstMaterial) + group;
  return group < object.materialCount && index < materials.size() ? materials[index] : materials.front();
}

void describeSurface(const MaterialResponse& material, SurfaceHit& surface) {
  for (int b = 0; b < 4; ++b) {
    surface.transmission[b] = material.transmission[b];
    surface.reflectance[b] = material.reflectance[b];
    surface.scattering[b] = material.scattering[b];
  }
}

}  // namespace kyxa
