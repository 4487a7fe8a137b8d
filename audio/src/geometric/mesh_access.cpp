/*
 * Hands callers the vertices and triangles of one mesh geometry, or of a whole scene merged into
 * one mesh, in arrays they own. The single-mesh getters share a helper that checks the handle,
 * takes the context's geometry lock and leaves the copying to MeshData::copyOut. The scene getter
 * walks the enabled mesh objects under the same lock and moves each into world space. A caller can
 * ask for the counts first and call again with arrays; the lock is let go between the two calls,
 * so the counts may differ by then.
 */
#include <algorithm>

#include "geometric/geometric_audio_context.h"
#include "geometric/object_placement.h"

namespace kyxa {
namespace {

// Copies up to `capacity` of the mesh's triangles with the base added to each index,
// and with `materials` their materials with the material base added.
std::uint32_t copyTriangles(const MeshGeometryData& mesh, std::uint32_t* out, std::uint64_t capacity, std::uint32_t base,
                            std::int32_t* materials, std::int32_t materialBase) {
  // The minimum is taken in 64 bits and narrowed afterwards; triangles beyond the capacity are
  // left out from the end.
  const auto count = std::uint32_t(std::min<std::uint64_t>(capacity, mesh.triangles.size()));
  // With a base of 8 the triangle 0, 1, 2 is written as 8, 9, 10.
  for (std::uint32_t t = 0; t < count; ++t)
    for (int c = 0; c < 3; ++c) out[3 * t + c] = std::uint32_t(mesh.triangles[t][c]) + base;
  if (materials)
    for (std::uint32_t t = 0; t < count; ++t) materials[t] = std::int32_t(mesh.triangleMaterials[t]) + materialBase;
  return count;
}

// Copies one of a mesh geometry's two stores under the context's geometry lock.
template <class Store>
bool copyMeshStore(GeometricAudioContext* context, kyxAudioGeometry_* geometry, Store store, float* vertices,
                   std::uint32_t* vertexCount, std::uint32_t* indices, std::uint32_t* triangleCount) {
  // The type has to be checked before the cast below, which is valid only for a mesh geometry.
  if (!geometry || geometry->context != context || geometry->type != KYX_AUDIO_GEOMETRY_MESH || !vertexCount)
    return false;
  Mutex& lock = context->geometryLock();
  lock.lock();
  MutexUnlockGuard unlock(lock);
  const MeshData& mesh = store(static_cast<const MeshGeometry*>(geometry)->mesh);
  return mesh.copyOut(vertices, vertexCount, indices, triangleCount);
}

}  // namespace

bool GeometricAudioContext::GeometricAudioMeshPreprocessor::getMesh(kyxAudioGeometry_* geometry, float* vertices,
                                                                    std::uint32_t* vertexCount, std::uint32_t* indices,
                                                                    std::uint32_t* triangleCount) {
  return copyMeshStore(
      context_, geometry, [](const MeshGeometryData& mesh) -> const MeshData& { return mesh; }, vertices,
      vertexCount, indices, triangleCount);
}

bool GeometricAudioContext::GeometricAudioMeshPreprocessor::getDiffractionMesh(kyxAudioGeometry_* geometry,
                                                                               float* vertices,
                                                                               std::uint32_t* vertexCount,
                                                                               std::uint32_t* indices,
                                                                               std::uint32_t* triangleCount) {
  return copyMeshStore(
      context_, geometry, [](const MeshGeometryData& mesh) -> const MeshData& { return mesh.diffraction; },
      vertices, vertexCount, indices, triangleCount);
}

bool GeometricAudioContext::GeometricAudioMeshPreprocessor::getSceneMesh(kyxAudioScene_* scene, float* vertices,
                                                                         std::uint32_t* vertexCount,
                                                                         std::uint32_t* indices,
                                                                         std::uint32_t* triangleCount,
                                                                         std::int32_t* materials) {
  // Vertices and triangles each need at least an array or a count pointer, or there would be
  // nothing to answer for them.
  if (!scene || scene->context != context_ || (!vertices && !vertexCount) || (!indices && !triangleCount)) return false;
  Mutex& lock = context_->geometryLock();
  lock.lock();
  MutexUnlockGuard unlock(lock);
  // Copying needs both arrays; with either one null, the loop only adds up both totals.
  const bool copying = vertices && indices;
  const std::uint64_t vertexCapacity = vertexCount ? *vertexCount : 0;
  const std::uint64_t triangleCapacity = triangleCount ? *triangleCount : 0;
  std::uint32_t a = 0, b = 0;
  std::int32_t materialBase = 0;
  for (const kyxAudioObject_* object : scene->objects) {
    if (!isEnabledMeshObject(object)) continue;
    const MeshGeometryData& mesh = static_cast<const MeshGeometry*>(object->geometry)->mesh;
    if (!copying) {
      a += std::uint32_t(mesh.vertexCount());
      b += std::uint32_t(mesh.triangles.size());
      continue;
    }
    Affine placement;
    worldPlacement(*object, placement);
    // a never passes the capacity, so the subtraction cannot wrap. With room for 10 vertices and
    // two meshes of 8, the second mesh gets 2 and a ends at 10.
    const auto count = std::uint32_t(std::min<std::uint64_t>(vertexCapacity - a, mesh.vertexCount()));
    for (std::uint32_t v = 0; v < count; ++v) placePoint(placement, &mesh.vertices[3 * v], vertices + 3 * (a + v));
    // Has to run before a advances: a is still the number of this mesh's first vertex, the base
    // its indices need.
    b += copyTriangles(mesh, indices + 3 * std::size_t(b), triangleCapacity - b, a, materials ? materials + b : nullptr,
                       materialBase);
    a += count;
    // After a mesh with 2 materials, material 0 of the next mesh is reported as 2.
    materialBase += std::int32_t(mesh.materialCopies.size());
  }
  if (vertexCount) *vertexCount = a;
  if (triangleCount) *triangleCount = b;
  return true;
}

}  // namespace kyxa
