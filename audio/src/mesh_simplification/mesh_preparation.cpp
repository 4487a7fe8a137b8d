/*
 * Takes raw triangle arrays through welding, mesh building, clean-up, crack closing and edge
 * collapse. buildCleanMesh is the common front half. prepareMesh follows it with a single collapse
 * pass and writes the result out, while prepareSceneMesh collapses without a practical pass limit
 * and compacts the mesh in place. Tolerances are scaled by the unit scale before they reach the
 * mesh.
 */
#include "mesh_simplification/mesh_preparation.h"

#include <algorithm>

#include "mesh_simplification/edge_collapser.h"
#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/vertex_welder.h"

namespace kyxa::math {
namespace {

// Collapses the mesh's edges within maxError in up to `passes` passes.
void collapseEdges(EditableMesh& mesh, float maxError, std::uint64_t passes, ThreadPool* pool) {
  EdgeCollapser collapser;
  EdgeCollapser::Parameters collapse;
  collapse.maxError = maxError;
  collapse.passCount = passes;
  collapse.threadPool = pool;
  collapser.collapse(collapse, mesh);
}

}  // namespace

bool buildCleanMesh(const float* positions, std::uint32_t vertexCount, const std::uint32_t* triangles,
                    std::uint32_t triangleCount, const std::int32_t* materials, float weldTolerance,
                    ThreadPool* workers, EditableMesh& mesh, std::uint64_t stitchPasses) {
  VertexWelder welder;
  VertexWelder::Parameters weld;
  weld.tolerance = weldTolerance;
  weld.threadPool = workers && workers->getThreadCount() > 1 ? workers : nullptr;
  weld.threadCount = 0;
  AlignedArray<std::uint32_t> remap;
  if (!welder.weld(positions, vertexCount, weld, remap)) return false;
  if (!mesh.build(positions, vertexCount, triangles, triangleCount, materials, materials ? triangleCount : 0,
                  remap.data()))
    return false;
  // Removing triangles can strip a vertex of its last edge, so unused vertices are marked
  // afterwards. Merging parallel edges gathers their triangles on one record before splitting and
  // stitching run.
  mesh.removeDuplicateTriangles();
  mesh.mergeDuplicateEdges();
  mesh.markUnusedVertices();
  mesh.splitNonManifoldVertices();
  mesh.stitchBoundaryEdges(weldTolerance, stitchPasses, 0.01f);
  // The counts the passes return are ignored; a failure in one of them stays recorded in the mesh
  // and is picked up here.
  return !mesh.failed();
}

bool prepareMesh(const float* positions, std::uint32_t vertexCount, const std::uint32_t* triangles,
                 std::uint32_t triangleCount, const std::int32_t* materials, const PreparationSettings& settings,
                 MeshData& out, EditableMesh* simplified) {
  const float unitScale = settings.unitScale == 0 ? 1.0f : settings.unitScale;
  const float maxError = std::max(0.0f, settings.maxError);
  ThreadPool* pool =
      settings.meshWorkers && settings.meshWorkers->getThreadCount() > 1 ? settings.meshWorkers : nullptr;
  EditableMesh own;
  // With simplified given, the work happens directly in the caller's mesh, so a false return can
  // leave it partly processed.
  EditableMesh& mesh = simplified ? *simplified : own;
  if (!buildCleanMesh(positions, vertexCount, triangles, triangleCount, materials,
                      std::min(0.001f, maxError) / unitScale, pool, mesh))
    return false;
  collapseEdges(mesh, maxError / unitScale, 1, pool);
  AlignedArray<std::uint32_t> remap;
  return mesh.writeTo(out, remap);
}

bool prepareSceneMesh(const float* positions, std::uint32_t vertexCount, const std::uint32_t* triangles,
                      std::uint32_t triangleCount, const std::int32_t* materials, float unitScale,
                      ThreadPool* workers, EditableMesh& mesh) {
  // A unitScale of 4 gives s = 0.25, hence a weld tolerance of 0.00025 and a collapse error of
  // 0.025.
  const float s = unitScale > 0 ? 1.0f / unitScale : 1.0f;
  ThreadPool* pool = workers && workers->getThreadCount() > 1 ? workers : nullptr;
  if (!buildCleanMesh(positions, vertexCount, triangles, triangleCount, materials, 0.001f * s, pool, mesh, 1))
    return false;
  collapseEdges(mesh, 0.1f * s, ~std::uint64_t(0), pool);
  // The remap is dropped on return, so vertex indices from before this call cannot be translated
  // afterwards.
  AlignedArray<std::uint32_t> remap;
  return mesh.compactVertices(remap);
}

}  // namespace kyxa::math
