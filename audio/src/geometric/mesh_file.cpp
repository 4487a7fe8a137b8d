/*
 * Saves meshes to a binary form through the caller's serializer and loads them back. Writing
 * copies the mesh under the context's locks, lets them go and then streams header, body and, if
 * there are edges, a diffraction section. Reading runs the other way: the stream fills a staged
 * record without locks, its hierarchies and material copies are prepared, and only the final swap
 * into the geometry is locked. A failed read therefore leaves the geometry as it was. The scene
 * writer merges all enabled mesh objects into one mesh in world space and writes it in the same
 * form.
 */
#include <algorithm>
#include <new>
#include <vector>

#include "geometric/chunked_read.h"
#include "geometric/diffraction_mesh_file.h"
#include "geometric/geometric_audio_context.h"
#include "geometric/mesh_copy.h"
#include "geometric/mesh_swap.h"
#include "geometric/object_placement.h"
#include "geometric/staged_materials.h"

namespace kyxa {
namespace {

constexpr char kKind[4] = {'M', 'E', 'S', 'H'};
constexpr std::uint16_t kPlainVersion = 1;
constexpr std::uint16_t kDiffractionVersion = 2;  // the body is followed by the diffraction mesh

// A curve is stored as its point count followed by frequency and value pairs; readCurve depends on
// this order.
bool writeCurve(const kyxAudioSerializer& s, const FrequencyResponse& curve) {
  if (!writeValue(s, std::uint32_t(curve.points().size()))) return false;
  for (const auto& point : curve.points())
    if (!writeValue(s, point.frequency) || !writeValue(s, point.value)) return false;
  return true;
}

bool readCurve(const kyxAudioSerializer& s, FrequencyResponse& curve) {
  std::uint32_t count = 0;
  if (!readValue(s, count)) return false;
  curve.clear();
  // The points are added as they arrive, so a count larger than the stream ends at the first
  // failed read and not in one large allocation. setPoint may run out of memory, which the caller
  // of readBody catches.
  for (std::uint32_t i = 0; i < count; ++i) {
    float frequency, value;
    if (!readValue(s, frequency) || !readValue(s, value)) return false;
    curve.setPoint(frequency, value);
  }
  return true;
}

// The order is three counts, the vertex floats, four words a triangle (three indices and a
// material), then the materials. readBody takes the parts in the same order, so a change to one
// needs the same change in the other and a new version number.
bool writeBody(const kyxAudioSerializer& s, const MeshGeometryData& mesh) {
  const auto triangles = std::uint32_t(mesh.triangles.size());
  if (!writeValue(s, std::uint32_t(mesh.vertexCount())) || !writeValue(s, triangles) ||
      !writeValue(s, std::uint32_t(mesh.materialCopies.size())))
    return false;
  if (mesh.vertices.size() && !writeBytes(s, mesh.vertices.data(), mesh.vertices.size() * sizeof(float)))
    return false;
  for (std::uint32_t t = 0; t < triangles; ++t) {
    const std::uint32_t record[4] = {std::uint32_t(mesh.triangles[t][0]), std::uint32_t(mesh.triangles[t][1]),
                                     std::uint32_t(mesh.triangles[t][2]), mesh.triangleMaterials[t]};
    if (!writeBytes(s, record, sizeof(record))) return false;
  }
  for (const MaterialCopy& copy : mesh.materialCopies) {
    const Material& m = copy.material;
    if (!writeCurve(s, m.absorption) || !writeCurve(s, m.scattering) || !writeCurve(s, m.transmission) ||
        !writeValue(s, m.medium.speedOfSound) || !writeValue(s, m.medium.density) ||
        !writeCurve(s, m.medium.attenuation))
      return false;
  }
  return true;
}

// Reads into a staged record, taken over only when every part of it was good.
bool readBody(const kyxAudioSerializer& s, GeometricAudioContext* context, MeshGeometryData& out) {
  std::uint32_t counts[3];
  if (!readBytes(s, counts, sizeof(counts))) return false;
  const std::uint32_t vertexCount = counts[0], triangleCount = counts[1], materialCount = counts[2];
  // Checked before any array grows, and it keeps the sizes worked out from these counts within
  // range.
  if (vertexCount > kMaxMeshVertices || triangleCount > kMaxMeshTriangles) return false;
  // The array grows with each chunk that has really been read. After 100 vertices the next chunk
  // starts at float 300, and resizeKeep has to preserve what lies before it.
  const bool verticesRead = readChunked<float>(s, vertexCount, 3, [&](std::uint64_t done, std::size_t step, auto& chunk) {
    if (!out.vertices.resizeKeep(3 * (done + step))) return false;
    std::copy(chunk.begin(), chunk.end(), out.vertices.data() + 3 * done);
    return true;
  });
  if (!verticesRead) return false;
  const bool trianglesRead =
      readChunked<std::uint32_t>(s, triangleCount, 4, [&](std::uint64_t done, std::size_t step, auto& chunk) {
        if (!out.triangles.resizeKeep(done + step) || !out.triangleMaterials.resizeKeep(done + step)) return false;
        for (std::size_t t = 0; t < step; ++t) {
          const std::uint32_t* record = &chunk[4 * t];
          // Indices are checked here once, so that later code can use them without a check. With a
          // material count of zero, any triangle at all makes the read fail.
          if (record[0] >= vertexCount || record[1] >= vertexCount || record[2] >= vertexCount ||
              record[3] >= materialCount)
            return false;
          out.triangles[done + t] = {record[0], record[1], record[2]};
          out.triangleMaterials[done + t] = record[3];
        }
        return true;
      });
  if (!trianglesRead) return false;
  for (std::uint32_t m = 0; m < materialCount; ++m) {
    MaterialCopy& copy = out.materialCopies.emplace_back(context);
    Material& material = copy.material;
    if (!readCurve(s, material.absorption) || !readCurve(s, material.scattering) ||
        !readCurve(s, material.transmission) || !readValue(s, material.medium.speedOfSound) ||
        !readValue(s, material.medium.density) || !readCurve(s, material.medium.attenuation))
      return false;
    // Keeps the rule that a medium's speed and density are never negative: a stored -5 becomes 0.
    material.medium.speedOfSound = std::max(material.medium.speedOfSound, 0.0f);
    material.medium.density = std::max(material.medium.density, 0.0f);
  }
  return true;
}

// Appends the edges and their neighbour lists, renumbered past those already there;
// the quads stay behind.
void appendDiffractionLists(const DiffractionMeshData& from, DiffractionMeshData& to) {
  // Both bases must be taken before anything is appended. An edge's listStart is a position in
  // neighbours, while each neighbour entry is the number of an edge, so they shift by different
  // amounts: with 10 edges and 25 entries already there, a listStart of 4 becomes 29 and a
  // neighbour 3 becomes 13.
  const auto edgeBase = std::uint32_t(to.edges.size());
  const auto entryBase = std::uint32_t(to.neighbours.size());
  for (DiffractionEdge edge : from.edges) {
    edge.listStart += entryBase;
    to.edges.push_back(edge);
  }
  for (std::uint32_t entry : from.neighbours) to.neighbours.push_back(entry + edgeBase);
}

bool writeMesh(const kyxAudioSerializer& s, const MeshGeometryData& mesh) {
  // The edges alone decide the version: a mesh without edges is written as version 1, and any
  // diffraction quads it has are not stored.
  const bool diffraction = !mesh.diffraction.edges.empty();
  return writeFileHeader(s, kKind, diffraction ? kDiffractionVersion : kPlainVersion) && writeBody(s, mesh) &&
         (!diffraction || writeDiffractionSection(s, mesh.diffraction));
}

bool isMeshOf(const kyxAudioGeometry_* geometry, const GeometricAudioContext* context) {
  return geometry && geometry->context == context && geometry->type == KYX_AUDIO_GEOMETRY_MESH;
}

}  // namespace

bool GeometricAudioContext::GeometricAudioMeshPreprocessor::writeMeshData(kyxAudioGeometry_* geometry,
                                                                          const kyxAudioSerializer* serializer) {
  if (!isMeshOf(geometry, context_) || !serializer || !serializer->write) return false;
  // The copy outlives the lock's scope, so the serializer's callbacks run with no lock held.
  MeshGeometryData copy;
  {
    const GeometryPublishLock locks(*context_);  // the snapshot refreshes the material copies
    if (!copyMeshForWriting(*context_, static_cast<const MeshGeometry*>(geometry)->mesh, copy)) return false;
  }
  return writeMesh(*serializer, copy);
}

bool GeometricAudioContext::GeometricAudioMeshPreprocessor::readMeshData(kyxAudioGeometry_* geometry,
                                                                         const kyxAudioSerializer* serializer) {
  if (!isMeshOf(geometry, context_) || !serializer || !serializer->read) return false;
  std::uint16_t version = 0;
  if (!readFileHeader(*serializer, kKind, version) || (version != kPlainVersion && version != kDiffractionVersion))
    return false;
  // Has to be declared ahead of the locks: locals are destroyed in reverse order, and after the
  // swap this record holds the geometry's old contents.
  StagedMesh staged;
  MeshGeometryData& read = staged.record;
  // A version 1 file carries no diffraction mesh, and the flag tells the later steps so.
  staged.replacesDiffraction = version == kDiffractionVersion;
  try {
    if (!readBody(*serializer, context_, read)) return false;
    if (staged.replacesDiffraction && !readDiffractionSection(*serializer, read.diffraction)) return false;
    // Reserved inside the try block, so that the push_back calls after it cannot throw.
    read.groupMaterials.reserve(read.materialCopies.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The pointers refer to elements of materialCopies, so they may be taken only once that vector
  // has stopped growing.
  for (const MaterialCopy& copy : read.materialCopies) read.groupMaterials.push_back(&copy.material);
  // The costly work is done before the locks are taken, so other threads wait only for the
  // settling and the swap.
  if (!buildStagedHierarchies(staged) || !fillStagedCopies(*context_, staged)) return false;

  // The copies' bands follow the applied settings, which a full update's caller side
  // writes; the swap's locks keep both sides of an update away. The old contents are
  // freed with `staged`, after the locks.
  const MeshSwapLock locks(*context_);
  if (!settleStagedCopies(*context_, staged)) return false;
  swapStagedMesh(static_cast<MeshGeometry*>(geometry)->mesh, staged, false);
  return true;
}

bool GeometricAudioContext::GeometricAudioMeshPreprocessor::writeSceneMeshInternal(
    kyxAudioScene_* scene, const kyxAudioSerializer* serializer) {
  if (!scene || scene->context != context_ || !serializer || !serializer->write) return false;
  MeshGeometry merged(context_);
  MeshGeometryData& out = merged.mesh;
  {
    const GeometryPublishLock locks(*context_);  // the snapshot refreshes the material copies
    // The first pass only adds up sizes. Both passes run under the same locks, so the totals still
    // hold when the second one fills the arrays.
    std::size_t vertices = 0, triangles = 0, materials = 0, edges = 0, entries = 0;
    for (const kyxAudioObject_* object : scene->objects) {
      if (!isEnabledMeshObject(object)) continue;
      const MeshGeometryData& mesh = static_cast<const MeshGeometry*>(object->geometry)->mesh;
      vertices += mesh.vertexCount();
      triangles += mesh.triangles.size();
      materials += mesh.materialCopies.size();
      edges += mesh.diffraction.edges.size();
      entries += mesh.diffraction.neighbours.size();
    }
    try {
      if (!out.vertices.resize(3 * vertices) || !out.triangles.resize(triangles) ||
          !out.triangleMaterials.resize(triangles))
        return false;
      out.materialCopies.reserve(materials);
      out.diffraction.edges.reserve(edges);
      out.diffraction.neighbours.reserve(entries);
      std::size_t v = 0, t = 0;
      for (const kyxAudioObject_* object : scene->objects) {
        if (!isEnabledMeshObject(object)) continue;
        const MeshGeometryData& mesh = static_cast<const MeshGeometry*>(object->geometry)->mesh;
        Affine placement;
        worldPlacement(*object, placement);
        // Taken before this mesh's materials are appended: with 2 copies already there, its
        // material 1 becomes 3.
        const auto materialBase = std::uint32_t(out.materialCopies.size());
        // The triangles go before the vertices because v must still be the number of this mesh's
        // first vertex; the vertex loop below moves v on to the next mesh's.
        for (std::size_t i = 0; i < mesh.triangles.size(); ++i, ++t) {
          const auto& triangle = mesh.triangles[i];
          out.triangles[t] = {triangle[0] + v, triangle[1] + v, triangle[2] + v};
          out.triangleMaterials[t] = mesh.triangleMaterials[i] + materialBase;
        }
        for (std::size_t i = 0; i < mesh.vertexCount(); ++i, ++v)
          placePoint(placement, &mesh.vertices[3 * i], &out.vertices[3 * v]);
        // The same filter and order as for the triangles, so the copies land where materialBase
        // points.
        appendMaterialCopies(*context_, mesh, out.materialCopies);
        appendDiffractionLists(mesh.diffraction, out.diffraction);
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return writeMesh(*serializer, out);
}

}  // namespace kyxa
