#include "mesh_simplification/mesh_preparation.h"

#include <algorithm>

#include "mesh_simplification/edge_collapser.h"
#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/vertex_welder.h"

namespace kyxa::math {

bool prepareMesh(const float* positions, std::uint32_t vertexCount, const std::uint32_t* triangles,
                 std::uint32_t triangleCount, const std::int32_t* materials, const PreparationSettings& settings,
                 MeshData& out) {
  const float unitScale = settings.unitScale == 0 ? 1.0f : settings.unitScale;
  const float maxError = std::max(0.0f, settings.maxError);
  ThreadPool* pool =
      settings.meshWorkers && settings.meshWorkers->getThreadCount() > 1 ? settings.meshWorkers : nullptr;

  VertexWelder welder;
  VertexWelder::Parameters weld;
  weld.tolerance = std::min(0.001f, maxError) / unitScale;
  weld.threadPool = pool;
  weld.threadCount = 0;
  AlignedArray<std::uint32_t> remap;
  if (!welder.weld(positions, vertexCount, weld, remap)) return false;

  EditableMesh mesh;
  if (!mesh.build(positions, vertexCount, triangles, triangleCount, materials, materials ? triangleCount : 0,
                  remap.data()))
    return false;
  mesh.removeDuplicateTriangles();
  mesh.mergeDuplicateEdges();
  mesh.markUnusedVertices();
  mesh.splitNonManifoldVertices();
  mesh.stitchBoundaryEdges(weld.tolerance, 10, 0.01f);

  EdgeCollapser collapser;
  EdgeCollapser::Parameters collapse;
  collapse.maxError = maxError / unitScale;
  collapse.threadPool = pool;
  collapser.collapse(collapse, mesh);
  return mesh.writeTo(out, remap);
}

}  // namespace kyxa::math
