#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "QuenbyXRAudioRecords.h"
#include "geometric/async_deleter.h"
#include "geometric/bvh.h"
#include "geometric/diffraction_edge.h"
#include "geometric/geometry_query.h"
#include "geometric/material.h"
#include "geometric/mesh_data.h"
#include "mesh_simplification/area_table.h"
#include "platform/memory.h"
#include "platform/thread_pool.h"
#include "propagation/material_response.h"

struct kyxAudioGeometry_;

namespace kyxa {

class GeometricAudioContext;

using GeometryAsyncDeleter = AsyncDeleter<kyxAudioGeometry_>;
template <>
void GeometryAsyncDeleter::run();

}  // namespace kyxa

// What every geometry begins with; the routines answer the material of a ray's hit.
struct kyxAudioGeometry_ {
  using MaterialRoutine = const kyxa::Material* (*)(const kyxAudioGeometry_& geometry, const kyxAudioRayData& ray);

  kyxAudioGeometry_(kyxa::GeometricAudioContext* owner, kyxAudioGeometryType kind, MaterialRoutine internal,
                    MaterialRoutine surface, kyxa::GeometryQuery& geometryQuery)
      : type(kind), context(owner), internalMaterial(internal), material(surface), query(&geometryQuery),
        deleter(owner, this) {}
  kyxAudioGeometry_(const kyxAudioGeometry_&) = delete;
  kyxAudioGeometry_& operator=(const kyxAudioGeometry_&) = delete;

  kyxAudioGeometryType type;
  std::uint32_t flags = 3;  // bit 0: enabled
  kyxa::GeometricAudioContext* context;
  void* userData = nullptr;
  MaterialRoutine internalMaterial;
  MaterialRoutine material;
  kyxa::GeometryQuery* query;  // a member of the derived record
  std::uint32_t poolIndex = 0;
  bool deletePending = false;  // the deleter job is queued
  kyxa::GeometryAsyncDeleter deleter;
};

namespace kyxa {

// A private copy of a material of a mesh's groups, refreshed from its source.
struct MaterialCopy {
  explicit MaterialCopy(GeometricAudioContext* owner) : material(owner) {}
  Material material;
  const Material* source = nullptr;
  std::uint64_t sourceChanges = 0;
  MaterialResponse bands;  // the material over the context's bands
};

// The triangle hierarchy of a mesh as a scene instance sees it.
class MeshQuery final : public GeometryQuery {
 public:
  bool closestHit(kyxAudioRayData& ray) const override { return tree.closestHit(ray); }
  bool anyHit(kyxAudioRayData& ray) const override { return tree.anyHit(ray); }
  std::uint32_t fanHits(const RayFan& fan, std::uint32_t rays) const override { return tree.fanHits(fan, rays); }
  bool overlapsBox(const BVH::Box& box) const override { return tree.overlapsAny(box); }
  void bounds(BVH::Box& out) const override { tree.bounds(out); }

  BVH tree;
};

// The quads rays hit to reach the diffraction edges (triangle t stands for edge
// t / 2), the edges and their concatenated neighbour lists.
struct DiffractionMeshData : MeshData {
  static constexpr std::uint32_t kBuilt = 2;
  std::vector<DiffractionEdge> edges;
  std::vector<std::uint32_t> neighbours;
  BVH query;
  std::uint32_t state = 0;
};

// A mesh's diffraction quads as an instance of the tracer's scene sees them. Every
// cast with the propagation mask (2) skips them: only the tracer's walks meet them.
class EdgeQuadQuery final : public GeometryQuery {
 public:
  static constexpr std::uint32_t kMask = 2;
  explicit EdgeQuadQuery(const DiffractionMeshData& quads) : data(quads) { mask = kMask; }
  bool closestHit(kyxAudioRayData& ray) const override { return data.query.closestHit(ray); }
  bool anyHit(kyxAudioRayData& ray) const override { return data.query.anyHit(ray); }
  std::uint32_t fanHits(const RayFan& fan, std::uint32_t rays) const override {
    return data.query.fanHits(fan, rays);
  }
  bool overlapsBox(const BVH::Box& box) const override { return data.query.overlapsAny(box); }
  void bounds(BVH::Box& out) const override { data.query.bounds(out); }

  const DiffractionMeshData& data;
};

// The acoustic mesh of a mesh geometry with what the geometry keeps beside it; the
// triangle materials index the material copies, one for each distinct material of the
// mesh's groups.
struct MeshGeometryData : MeshData {
  std::atomic<std::uint32_t> ready{0};
  std::vector<const Material*> groupMaterials;  // the groups' material behind each copy, or none
  std::vector<MaterialCopy> materialCopies;
  MeshQuery query;
  DiffractionMeshData diffraction;
  EdgeQuadQuery edgeQuads{diffraction};
  std::uint32_t changed = 0;
  std::uint32_t version = 0;
  math::AreaTable areas;  // for sampling the mesh as an emitter; built with the mesh
};

// A triangle mesh with a material per group.
struct MeshGeometry : kyxAudioGeometry_ {
  explicit MeshGeometry(GeometricAudioContext* owner)
      : kyxAudioGeometry_(owner, KYX_AUDIO_GEOMETRY_MESH, getHitInternalMaterial, getHitMaterial, mesh.query) {
    mesh.query.identifier = mesh.query.tree.identifier = this;
  }

  // The hit triangle's material copy.
  static const Material* getHitInternalMaterial(const kyxAudioGeometry_& geometry, const kyxAudioRayData& ray);
  // The hit triangle's group material when the group has one, else its material copy.
  static const Material* getHitMaterial(const kyxAudioGeometry_& geometry, const kyxAudioRayData& ray);

  MeshGeometryData mesh;
};

// The analytic sphere a scene instance sees.
class SphereQuery final : public GeometryQuery {
 public:
  // Closest and any hit alike: the ray's direction is taken as unit length.
  bool closestHit(kyxAudioRayData& ray) const override { return intersect(ray); }
  bool anyHit(kyxAudioRayData& ray) const override { return intersect(ray); }
  bool overlapsBox(const BVH::Box&) const override { return false; }  // never a box-query target
  void bounds(BVH::Box& out) const override;
  bool intersect(kyxAudioRayData& ray) const;

  float centre[3] = {0, 0, 0};
  float radius = 0.5f;
};

struct SphereGeometry : kyxAudioGeometry_ {
  explicit SphereGeometry(GeometricAudioContext* owner)
      : kyxAudioGeometry_(owner, KYX_AUDIO_GEOMETRY_SPHERE, getHitMaterial, getHitMaterial, sphere) {
    sphere.identifier = this;
  }

  // The sphere's material, for both routines.
  static const Material* getHitMaterial(const kyxAudioGeometry_& geometry, const kyxAudioRayData& ray);
  // Stores the centre and radius unchanged.
  void upload(const float position[3], float size);

  float centre[3] = {0, 0, 0};
  float radius = 0.5f;
  const Material* material = nullptr;
  MaterialCopy materialCopy{context};  // of the material, refreshed by full propagation snapshots
  SphereQuery sphere;
};

}  // namespace kyxa
