#include "mesh_simplification/editable_mesh.h"

namespace kyxa::math {

bool EditableMesh::canCollapseEdge(std::uint32_t e, Vec4 target, IndexList& scratch, const Vec4* triangleNormals,
                                   float cosLimit, bool keepMaterialBorders) {
  const Edge& edge = edges_[e];
  if (edge.triangles.size() != 2) return false;
  if (dot(triangleNormals[edge.triangles[0]], triangleNormals[edge.triangles[1]]) < -0.99f) return false;
  for (std::uint32_t l : {edge.a, edge.b}) {
    scratch.clear();
    trianglesAroundVertex(l, scratch);
    std::int32_t material = 0;
    bool first = true;
    for (std::uint32_t t : scratch) {
      const Triangle& tri = triangles_[t];
      if (!tri.live()) return false;
      // The edge's own triangles count for the material test too: otherwise a border
      // vertex whose one side is only those two triangles would slide off the border.
      if (keepMaterialBorders) {
        if (!first && tri.material != material) return false;
        material = tri.material;
        first = false;
      }
      if (tri.has(edge.a) && tri.has(edge.b)) continue;
      Vec4 p[3];
      for (int k = 0; k < 3; ++k) p[k] = tri.i[k] == l ? target : position(tri.i[k]);
      const Vec4 moved = cross(p[1] - p[0], p[2] - p[0]);
      if (dot(moved, moved) == 0 || !(dot(unit(moved), triangleNormals[t]) > cosLimit)) return false;
    }
  }
  for (std::uint32_t l : {edge.a, edge.b})
    for (std::uint32_t g : vertices_[l].edges)
      if (edges_[g].triangles.size() < 2) return false;
  return true;
}

}  // namespace kyxa::math
