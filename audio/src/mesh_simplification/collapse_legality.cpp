#include "mesh_simplification/editable_mesh.h"

namespace kyxa::math {

bool EditableMesh::canCollapseEdge(std::uint32_t e, Vec4 target, const Vec4* triangleNormals, float cosLimit,
                                   bool keepMaterialBorders) const {
  const Edge& edge = edges_[e];
  if (edge.triangles.size() != 2) return false;
  if (dot(triangleNormals[edge.triangles[0]], triangleNormals[edge.triangles[1]]) < -0.99f) return false;
  // Vertices on open borders never move: the cheapest test goes first. It reads
  // every spoke, so it also starts the loads of what the normal test reads next
  // (the spokes' triangles, their normals and the far ends' positions), letting
  // them run side by side instead of one after another.
  for (std::uint32_t l : {edge.a, edge.b}) {
    for (std::uint32_t g : vertices_[l].edges) {
      const Edge& spoke = edges_[g];
      if (spoke.triangles.size() < 2) return false;
      if (spoke.live()) __builtin_prefetch(&positions_[spoke.other(l)]);
      for (std::uint32_t t : spoke.triangles) {
        __builtin_prefetch(&triangles_[t]);
        __builtin_prefetch(&triangleNormals[t]);
      }
    }
  }
  for (std::uint32_t l : {edge.a, edge.b}) {
    std::int32_t material = 0;
    bool first = true;
    // Every triangle around l lies on two of l's edges; the tests below answer the
    // same on both visits, and the normal test runs on one of them only: the edge
    // towards the corner that follows l.
    for (std::uint32_t g : vertices_[l].edges) {
      const Edge& spoke = edges_[g];
      if (!spoke.live()) continue;
      const std::uint32_t x = spoke.other(l);
      for (std::uint32_t t : spoke.triangles) {
        const Triangle& tri = triangles_[t];
        if (!tri.live()) return false;
        // The edge's own triangles count for the material test too: otherwise a border
        // vertex whose one side is only those two triangles would slide off the border.
        if (keepMaterialBorders) {
          if (!first && tri.material != material) return false;
          material = tri.material;
          first = false;
        }
        // The edge's own triangles go with the collapse, which then unlinks their third
        // corners from the edges it drops: those vertex records start loading here.
        if (tri.has(edge.a) & tri.has(edge.b)) {
          prefetchVertex(tri.i[0] ^ tri.i[1] ^ tri.i[2] ^ edge.a ^ edge.b);
          continue;
        }
        // Which corner is l, picked without a branch: it is a different one each time.
        const int notFirst = tri.i[1] == l ? 1 : 2;
        const int k = tri.i[0] == l ? 0 : notFirst;
        if (tri.i[(k + 1) % 3] != x) continue;
        Vec4 p[3];
        for (int c = 0; c < 3; ++c) p[c] = c == k ? target : position(tri.i[c]);
        const Vec4 moved = cross(p[1] - p[0], p[2] - p[0]);
        if (dot(moved, moved) == 0 || !(dot(unit(moved), triangleNormals[t]) > cosLimit)) return false;
      }
    }
  }
  return true;
}

}  // namespace kyxa::math
