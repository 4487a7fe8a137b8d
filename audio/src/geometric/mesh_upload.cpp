/*
 * Turns a caller's mesh of various scalar types and face groups into float vertices and triangles
 * and installs it in a geometry. uploadMesh checks the arguments, converts into a staged record,
 * optionally simplifies it, builds the hierarchies, fills the material copies and only then takes
 * the locks to swap. Each false return comes before the swap, so the geometry keeps its old mesh.
 * A mesh without vertices or triangles skips the conversion and changes the materials alone.
 */
#include <new>
#include <vector>

#include "geometric/geometric_audio_context.h"
#include "geometric/mesh_swap.h"
#include "geometric/scalar_conversion.h"
#include "geometric/staged_materials.h"
#include "geometric/upload_simplification.h"

namespace kyxa {
namespace {

constexpr std::int32_t kTriangles = 0;
constexpr std::int32_t kQuads = 1;

// Triangles a group contributes.
std::uint64_t groupTriangles(const kyxAudioMeshGroup& group) {
  // A quad becomes two triangles; a face type other than these two counts for nothing, and
  // convertFaces skips such a group in the same way.
  if (group.faceType == kTriangles) return group.faceCount;
  if (group.faceType == kQuads) return 2 * group.faceCount;
  return 0;
}

// The converted mesh, built apart so that a refused upload changes nothing.
using ConvertedMesh = MeshData;

bool convertVertices(const kyxAudioMesh& mesh, ConvertedMesh& out) {
  const kyxAudioScalarType type = mesh.vertices.type;
  // A stride of 0 means packed positions: with 4-byte scalars the step is 12 bytes.
  const std::uint64_t stride = mesh.vertices.stride ? mesh.vertices.stride : 3 * scalarSize(type);
  if (!out.vertices.resize(3 * mesh.vertices.count)) return false;
  const auto* base = static_cast<const unsigned char*>(mesh.vertices.data) + mesh.vertices.byteOffset;
  for (std::uint64_t i = 0; i < mesh.vertices.count; ++i) {
    const unsigned char* vertex = base + i * stride;
    for (int a = 0; a < 3; ++a) out.vertices[3 * i + a] = readScalarAsFloat(vertex + a * scalarSize(type), type);
  }
  return true;
}

// False for an index beyond the vertices.
bool convertFaces(const kyxAudioMesh& mesh, std::uint64_t triangleCount, ConvertedMesh& out) {
  if (!out.triangles.resize(triangleCount) || !out.triangleMaterials.resize(triangleCount)) return false;
  const kyxAudioScalarType type = mesh.indices.type;
  const std::uint32_t size = scalarSize(type);
  const auto* base = static_cast<const unsigned char*>(mesh.indices.data) + mesh.indices.byteOffset;
  std::uint64_t next = 0;
  for (std::uint64_t g = 0; g < mesh.groupCount; ++g) {
    const kyxAudioMeshGroup& group = mesh.groups[g];
    const std::uint32_t corners = group.faceType == kQuads ? 4 : 3;
    if (!groupTriangles(group)) continue;
    for (std::uint64_t face = 0; face < group.faceCount; ++face) {
      std::uint32_t index[4];
      for (std::uint32_t c = 0; c < corners; ++c) {
        // indexOffset counts indices, not bytes: for quads at offset 6, face 2 reads indices 14 to
        // 17.
        index[c] = readIndex(base + (group.indexOffset + face * corners + c) * size, type);
        if (index[c] >= mesh.vertices.count) return false;
      }
      // The material number is the group's own place in the list, so a skipped group still uses up
      // a number.
      out.triangleMaterials[next] = std::uint32_t(g);
      out.triangles[next++] = {index[0], index[1], index[2]};
      if (corners == 4) {
        out.triangleMaterials[next] = std::uint32_t(g);
        // The second half closes the quad over the shared diagonal: corners 0 1 2 3 give 0 1 2 and
        // 2 3 0, both wound the same way.
        out.triangles[next++] = {index[2], index[3], index[0]};
      }
    }
  }
  return true;
}

}  // namespace

bool GeometricAudioContext::GeometricAudioMeshPreprocessor::uploadMesh(kyxAudioGeometry_* geometry,
                                                                       const kyxAudioMesh* mesh,
                                                                       const kyxAudioMeshSimplificationParameters* parameters) {
  if (!geometry || !mesh || !mesh->vertices.data || !mesh->indices.data || !mesh->groups) return false;
  // The type test is what makes the cast to MeshGeometry at the swap valid.
  if (geometry->context != context_ || geometry->type != KYX_AUDIO_GEOMETRY_MESH) return false;
  const kyxAudioScalarType vertexType = mesh->vertices.type;
  const kyxAudioScalarType indexType = mesh->indices.type;
  if (!scalarSize(vertexType) || indexType < KYX_AUDIO_SCALAR_INT8 || indexType > KYX_AUDIO_SCALAR_UINT64) return false;
  std::uint64_t triangleCount = 0;
  for (std::uint64_t g = 0; g < mesh->groupCount; ++g) {
    triangleCount += groupTriangles(mesh->groups[g]);
    if (triangleCount > kMaxMeshTriangles) return false;
  }
  if (mesh->vertices.count > kMaxMeshVertices) return false;
  const bool empty = mesh->vertices.count == 0 || triangleCount == 0;

  // Every step that grows with the mesh works on the staged record, beside updates
  // and the audio thread; the geometry keeps its mesh until the swap.
  StagedMesh staged;
  MeshGeometryData& prepared = staged.record;
  staged.replacesDiffraction = !empty && parameters && (parameters->flags & 2u);
  if (!empty) {
    if (!convertVertices(*mesh, prepared) || !convertFaces(*mesh, triangleCount, prepared)) return false;
    const std::uint64_t threads = uploadThreadCount(parameters, triangleCount);
    if (threads != pool_.getThreadCount()) pool_.setThreadCount(threads, true);
    if (parameters) {
      ConvertedMesh simplified;
      if (!prepareUploadedMesh(prepared, *parameters, pool_, simplified, prepared.diffraction)) return false;
      // Only the MeshData part is replaced, so the staged record's diffraction data stays.
      if (parameters->flags & 1u) static_cast<MeshData&>(prepared) = std::move(simplified);
    }
    if (!buildStagedHierarchies(staged)) return false;
    // Edge linking takes the finished triangle hierarchy, so it has to follow the build.
    if (staged.replacesDiffraction && (parameters->flags & 16u) &&
        !linkDiffractionEdges(prepared.query.tree, prepared.diffraction, parameters->unitScale, pool_))
      return false;
  }
  if (!shareGroupMaterials(*context_, mesh->groups, mesh->groupCount, staged) ||
      !fillStagedCopies(*context_, staged))
    return false;

  // The copies follow the applied settings, which the swap's locks guard; the old
  // contents are freed with `staged`, after the locks.
  const MeshSwapLock locks(*context_);
  // The settings may have changed between filling the copies and taking the locks. A failure here
  // still swaps nothing, and the destructor of the lock object releases both locks.
  if (!settleStagedCopies(*context_, staged)) return false;
  swapStagedMesh(static_cast<MeshGeometry*>(geometry)->mesh, staged, empty);  // an empty mesh keeps its arrays
  return true;
}

}  // namespace kyxa
