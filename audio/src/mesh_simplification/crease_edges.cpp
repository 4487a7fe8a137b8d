/*
 * Measures how sharply the two faces at an interior edge bend, then turns the bends over a second
 * threshold into groups of one edge each. The link between the two steps is a pair of parallel
 * arrays, so entry i of the angles must belong to entry i of the edges. Both steps append to their
 * outputs without clearing them.
 */
#include "mesh_simplification/crease_edges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kyxa::math {

void findCreaseEdges(const EditableMesh& mesh, const CreaseSettings& settings, std::vector<std::uint32_t>& edges,
                     std::vector<float>& angles) {
  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
    const EditableMesh::Edge& edge = mesh.edge(e);
    if (!edge.live() || edge.triangles.size() != 2) continue;
    const Vec4 a = mesh.position(edge.a), b = mesh.position(edge.b);
    if (isRemovedPosition(a) || isRemovedPosition(b)) continue;
    if (!mesh.triangle(edge.triangles[0]).live() || !mesh.triangle(edge.triangles[1]).live()) continue;
    const Vec4 along = b - a;
    if (dot(along, along) < settings.minimumLengthSquared) continue;
    // Rounding can carry the dot product of two unit vectors slightly past 1, where acos returns
    // NaN.
    const float cosine = std::clamp(
        dot(unit(mesh.triangleNormal(edge.triangles[0])), unit(mesh.triangleNormal(edge.triangles[1]))), -1.0f, 1.0f);
    const float degrees = std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
    if (degrees < settings.minimumAngle) continue;
    edges.push_back(e);
    angles.push_back(degrees);
  }
}

void groupCreaseEdges(const EditableMesh&, float angle, const std::vector<std::uint32_t>& edges,
                      const std::vector<float>& angles, std::vector<std::vector<std::uint32_t>>& groups) {
  for (std::size_t i = 0; i < edges.size(); ++i)
    if (angles[i] >= angle) groups.push_back({edges[i]});
}

}  // namespace kyxa::math
