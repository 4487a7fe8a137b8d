/*
 * Checks that AreaTable turns triangle areas into running sums divided by the total, including
 * meshes whose total is zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "geometric/mesh_data.h"
#include "mesh_simplification/area_table.h"

namespace {

// Copies plain vectors into the mesh's own arrays, three floats per vertex; each resize must
// succeed before elements are written.
kyxa::MeshData meshOf(const std::vector<float>& vertices, const std::vector<kyxa::BVH::Triangle>& triangles) {
  kyxa::MeshData mesh;
  EXPECT_TRUE(mesh.vertices.resize(vertices.size()));
  for (std::size_t i = 0; i < vertices.size(); ++i) mesh.vertices[i] = vertices[i];
  EXPECT_TRUE(mesh.triangles.resize(triangles.size()));
  for (std::size_t i = 0; i < triangles.size(); ++i) mesh.triangles[i] = triangles[i];
  return mesh;
}

TEST(AreaTable, CumulativeFractionsOfTriangleAreas) {
  struct Case {
    const char* name;
    std::vector<kyxa::BVH::Triangle> triangles;
    std::vector<float> fractions;
    float total;
  };
  // 0 (0,0) 1 (2,0) 2 (0,2) 3 (2,2): triangle 0-1-2 has area 2, 1-3-2 area 2, 0-0-1 none.
  const std::vector<Case> cases = {{"no triangles", {}, {}, 0},
                                   {"two of equal area and a degenerate one", {{0, 1, 2}, {0, 0, 1}, {1, 3, 2}},
                                    {0.5f, 0.5f, 1.0f}, 4},
                                   {"only degenerate ones", {{0, 0, 1}, {2, 2, 2}}, {0, 0}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kyxa::MeshData mesh = meshOf({0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 2, 0}, c.triangles);
    kyxa::math::AreaTable table;
    ASSERT_TRUE(table.build(mesh, 7));
    // Areas 2, 0 and 2 of total 4 give 0.5, 0.5 and 1. The degenerate triangle keeps its entry, so
    // indices still match the mesh. A zero total must give zeros, not the NaN of 0 / 0.
    EXPECT_EQ(std::vector<float>(table.fractions().begin(), table.fractions().end()), c.fractions);
    EXPECT_FLOAT_EQ(table.totalArea(), c.total);
    EXPECT_EQ(table.version(), 7u);
  }
}

}  // namespace
