#include "support/mesh_preparation.h"

#include <algorithm>

#include "mesh_simplification/edge_collapser.h"
#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/vertex_welder.h"

bool prepareMesh(const TestMesh& input, const PreparationSettings& settings, kyxa::MeshData& out) {
  const float unitScale = settings.unitScale == 0 ? 1.0f : settings.unitScale;
  const float maxError = std::max(0.0f, settings.maxError);
  kyxa::ThreadPool* pool =
      settings.meshWorkers && settings.meshWorkers->getThreadCount() > 1 ? settings.meshWorkers : nullptr;

  kyxa::math::VertexWelder welder;
  kyxa::math::VertexWelder::Parameters weld;
  weld.tolerance = std::min(0.001f, maxError) / unitScale;
  weld.threadPool = pool;
  weld.threadCount = 0;
  kyxa::AlignedArray<std::uint32_t> remap;
  if (!welder.weld(input.positions.data(), input.vertexCount(), weld, remap)) return false;

  kyxa::math::EditableMesh mesh;
  mesh.build(input.positions.data(), input.vertexCount(), input.triangles.data(), input.triangleCount(),
             input.materials.data(), std::uint32_t(input.materials.size()), remap.data());
  mesh.removeDuplicateTriangles();
  mesh.mergeDuplicateEdges();
  mesh.markUnusedVertices();
  mesh.splitNonManifoldVertices();
  mesh.stitchBoundaryEdges(weld.tolerance, 10, 0.01f);

  kyxa::math::EdgeCollapser collapser;
  kyxa::math::EdgeCollapser::Parameters collapse;
  collapse.maxError = maxError / unitScale;
  collapse.threadPool = pool;
  collapser.collapse(collapse, mesh);
  return mesh.writeTo(out, remap);
}
