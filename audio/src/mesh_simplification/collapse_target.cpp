/*
 * Picks where the vertex left by an edge collapse should go: the cheapest, under the quadric, of
 * the midpoint, the two ends and, where the edge allows it, the quadric's own minimum.
 */
#include <cmath>

#include "mesh_simplification/edge_collapser.h"
#include "mesh_simplification/quadric_math.h"

namespace kyxa::math {
Vec4 EdgeCollapser::computeTarget(const Quadric& q, const EditableMesh& mesh, std::uint32_t edge, float& cost) const {
  const EditableMesh::Edge& e = mesh.edge(edge);
  const Vec4 v0 = mesh.position(e.a), v1 = mesh.position(e.b);
  Vec4 choice = (v0 + v1) * 0.5f;
  float best = quadricCost(q, choice);
  // Strictly less, so the earlier candidate wins a tie: if all cost the same, the midpoint stays.
  auto consider = [&](Vec4 x) {
    const float c = quadricCost(q, x);
    if (c < best) {
      best = c;
      choice = x;
    }
  };
  consider(v0);
  consider(v1);
  // Open edges and folds (nearly opposite normals) are held to the three points above.
  if (e.triangles.size() == 2 && dot(normals_[e.triangles[0]], normals_[e.triangles[1]]) > -0.99f) {
    // The minimiser solves A x = -b with A the upper 3x3 block and b the last column.
    const float a00 = q.row[0].x, a01 = q.row[0].y, a02 = q.row[0].z;
    const float a11 = q.row[1].y, a12 = q.row[1].z, a22 = q.row[2].z;
    const float c00 = a11 * a22 - a12 * a12, c01 = a02 * a12 - a01 * a22, c02 = a01 * a12 - a02 * a11;
    const float det = a00 * c00 + a01 * c01 + a02 * c02;
    if (std::fabs(det) > 0.1f) {
      const float c11 = a00 * a22 - a02 * a02, c12 = a01 * a02 - a00 * a12, c22 = a00 * a11 - a01 * a01;
      const float bx = -q.row[0].w, by = -q.row[1].w, bz = -q.row[2].w;
      const float inverse = 1.0f / det;
      const Vec4 solution{(c00 * bx + c01 * by + c02 * bz) * inverse, (c01 * bx + c11 * by + c12 * bz) * inverse,
                          (c02 * bx + c12 * by + c22 * bz) * inverse, 0};
      consider(solution);
      // A weak determinant can throw the solution far off along a flat direction, so its
      // projection on the edge's line is tried too.
      if (std::fabs(det) < 0.2f) {
        const Vec4 direction = unit(v1 - v0);
        consider(v0 + direction * dot(solution - v0, direction));
      }
    }
  }
  choice.w = 0;
  cost = best;
  return choice;
}

}  // namespace kyxa::math
