/*
 * Helpers that let tests examine a prepared MeshData: how its triangles join at edges, which way
 * they face and where its vertices lie. They read the mesh without changing it, taking three
 * floats per vertex, unlike TestMesh with its four.
 */
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "geometric/mesh_data.h"

// Undirected edges of a written mesh with the number of triangles using each.
inline std::map<std::pair<std::uint64_t, std::uint64_t>, int> edgeUses(const kyxa::MeshData& mesh) {
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> uses;
  for (const auto& t : mesh.triangles) {
    for (int k = 0; k < 3; ++k) {
      std::uint64_t a = t[k], b = t[(k + 1) % 3];
      // Smaller index first, so that neighbours running along an edge in opposite directions share
      // one key: 7 to 3 and 3 to 7 both count for (3, 7). A closed manifold surface gives 2
      // everywhere, a border edge 1.
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  return uses;
}

inline std::array<float, 3> vertexOf(const kyxa::MeshData& mesh, std::uint64_t v) {
  return {mesh.vertices[3 * v], mesh.vertices[3 * v + 1], mesh.vertices[3 * v + 2]};
}

inline std::array<float, 3> triangleNormalOf(const kyxa::MeshData& mesh, std::size_t t) {
  const auto p0 = vertexOf(mesh, mesh.triangles[t][0]), p1 = vertexOf(mesh, mesh.triangles[t][1]),
             p2 = vertexOf(mesh, mesh.triangles[t][2]);
  const float u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]}, v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  std::array<float, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const float l = std::hypot(n[0], n[1], n[2]);
  // A triangle without area keeps the zero vector instead of dividing by zero.
  if (l > 0)
    for (float& x : n) x /= l;
  return n;
}

// Whether some vertex of the mesh lies within tolerance of p.
inline bool hasVertexNear(const kyxa::MeshData& mesh, const float p[3], float tolerance) {
  for (std::uint64_t v = 0; v < mesh.vertexCount(); ++v) {
    const auto q = vertexOf(mesh, v);
    if (std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]) <= tolerance) return true;
  }
  return false;
}
