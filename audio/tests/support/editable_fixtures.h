#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "mesh_simplification/editable_mesh.h"
#include "support/test_geometry.h"

// Builds an editable mesh straight from a test mesh (no welding).
inline void buildPlain(kyxa::math::EditableMesh& mesh, const TestMesh& input) {
  mesh.build(input.positions.data(), input.vertexCount(), input.triangles.data(), input.triangleCount(),
             input.materials.data(), std::uint32_t(input.materials.size()), nullptr);
}

// A test mesh from points (x, y, z) and corner triples.
inline TestMesh meshOf(std::initializer_list<std::initializer_list<float>> points,
                       std::initializer_list<std::initializer_list<std::uint32_t>> triangles) {
  TestMesh mesh;
  for (const auto& p : points) mesh.addVertex(p.begin()[0], p.begin()[1], p.begin()[2]);
  for (const auto& t : triangles) mesh.addTriangle(t.begin()[0], t.begin()[1], t.begin()[2]);
  return mesh;
}

// The number of live triangles and of live edges with the given triangle count.
inline std::uint32_t liveTriangles(const kyxa::math::EditableMesh& mesh) {
  std::uint32_t n = 0;
  for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) n += mesh.triangle(t).live() ? 1 : 0;
  return n;
}
inline std::uint32_t edgesWithTriangles(const kyxa::math::EditableMesh& mesh, std::uint32_t count) {
  std::uint32_t n = 0;
  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e)
    n += mesh.edge(e).live() && mesh.edge(e).triangles.size() == count ? 1 : 0;
  return n;
}

// A regular fan of `sides` triangles around vertex 0 at the origin, facing +z,
// raised to an apex of the given height; open fans leave the last gap.
inline TestMesh fan(std::uint32_t sides, bool closed, float height = 0) {
  TestMesh mesh;
  mesh.addVertex(0, 0, height);
  for (std::uint32_t k = 0; k < sides; ++k) {
    const float angle = 6.2831855f * float(k) / float(sides);
    mesh.addVertex(std::cos(angle), std::sin(angle), 0);
  }
  for (std::uint32_t k = 0; k < (closed ? sides : sides - 1); ++k) mesh.addTriangle(0, 1 + k, 1 + (k + 1) % sides);
  return mesh;
}
