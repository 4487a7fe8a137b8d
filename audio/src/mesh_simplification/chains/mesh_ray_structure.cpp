/*
 * Copies an editable mesh into flat arrays and builds a hierarchy over its live triangles, so that
 * anyHit answers from that snapshot and not from later edits.
 */
#include "mesh_simplification/chains/mesh_ray_structure.h"

#include "mesh_simplification/regions/scene_rays.h"

namespace kyxa::math {

bool MeshRayStructure::build(const EditableMesh& mesh) {
  // Removed vertices are copied too, so the triangles' corner indices hold without renumbering.
  vertices.resize(3 * std::size_t(mesh.vertexCount()));
  for (std::uint32_t v = 0; v < mesh.vertexCount(); ++v) {
    const Vec4 p = mesh.position(v);
    vertices[3 * v] = p.x;
    vertices[3 * v + 1] = p.y;
    vertices[3 * v + 2] = p.z;
  }
  triangles.clear();
  for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) {
    const EditableMesh::Triangle& tri = mesh.triangle(t);
    if (tri.live()) triangles.push_back({tri.i[0], tri.i[1], tri.i[2]});
  }
  return tree.buildTriangles(vertices.data(), triangles.data(), std::uint32_t(triangles.size()));
}

bool MeshRayStructure::anyHit(Vec4 origin, Vec4 direction, float minimum, float maximum) const {
  kyxAudioRayData ray = rayOf(origin, direction, minimum, maximum);
  // Without a built tree the answer is false.
  return tree.built() && tree.anyHit(ray);
}

}  // namespace kyxa::math
