#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometric/mesh_data.h"
#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/small_array.h"
#include "support/allocation_hooks.h"
#include "support/editable_fixtures.h"

namespace {

using kyxa::math::EditableMesh;

TEST(SmallArray, SpillsPastItsInlineSlotsAndComesBack) {
  kyxa::math::SmallArray<std::uint32_t, 9> nine;
  kyxa::math::SmallArray<std::uint32_t, 3> three;
  LimitedAllocations hooks(100);
  for (std::uint32_t i = 0; i < 9; ++i) ASSERT_TRUE(nine.append(i));
  EXPECT_EQ(LimitedAllocations::made(), 0u);
  ASSERT_TRUE(nine.append(9));
  EXPECT_EQ(LimitedAllocations::made(), 1u);  // one block of 18
  for (std::uint32_t i = 10; i < 18; ++i) ASSERT_TRUE(nine.append(i));
  EXPECT_EQ(LimitedAllocations::made(), 1u);
  ASSERT_TRUE(nine.append(18));
  EXPECT_EQ(LimitedAllocations::made(), 2u);  // doubled to 36
  while (nine.size() > 10) nine.removeAt(nine.size() - 1);
  nine.removeAt(0);  // the last entry moves into slot 0 and the list goes back inline
  EXPECT_EQ(nine.size(), 9u);
  EXPECT_EQ(nine[0], 9u);
  for (std::uint32_t i = 1; i < 9; ++i) EXPECT_EQ(nine[i], i);

  for (std::uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(three.append(i));
  EXPECT_EQ(LimitedAllocations::made(), 2u);
  ASSERT_TRUE(three.append(3));  // the fourth triangle of an edge moves to a block of 8
  EXPECT_EQ(LimitedAllocations::made(), 3u);
  for (std::uint32_t i = 4; i < 8; ++i) ASSERT_TRUE(three.append(i));
  EXPECT_EQ(LimitedAllocations::made(), 3u);
}

TEST(SmallArray, KeepsItsEntriesWhenMemoryRunsShort) {
  kyxa::math::SmallArray<std::uint32_t, 3> list;
  LimitedAllocations hooks(0);
  for (std::uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(list.append(i));
  EXPECT_FALSE(list.append(3));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2], 2u);
}

// Corner positions: 0 and 1 coincide after welding (remap 1 -> 0).
struct WeldedCase {
  const char* name;
  std::vector<std::uint32_t> triangles;
  std::vector<std::uint32_t> remap;
  std::vector<std::int32_t> materials;
  std::vector<std::array<std::uint32_t, 3>> stored;
  std::vector<std::int32_t> storedMaterials;
};

TEST(EditableMesh, BuildThroughARemapDropsAndTurnsTriangles) {
  // 0 (0,0) 1 (1,0) 2 (0,1) 3 (1,1) 4 (2,0) 5: on top of 1.
  const std::vector<float> positions = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0,
                                        2, 0, 0, 0, 1, 0, 0, 0};
  const std::vector<WeldedCase> cases = {
      {"plain", {0, 1, 2, 1, 3, 2}, {0, 1, 2, 3, 4, 5}, {7, 8}, {{0, 1, 2}, {1, 3, 2}}, {7, 8}},
      {"corners welded together are dropped", {0, 1, 2, 1, 5, 3}, {0, 1, 2, 3, 4, 1}, {}, {{0, 1, 2}}, {-1}},
      {"an index equal to the vertex count is dropped", {0, 1, 6, 0, 1, 2}, {0, 1, 2, 3, 4, 5}, {3, 4},
       {{0, 1, 2}}, {4}},
      // 4 welds onto 0: triangle (4, 3, 1) becomes (0, 3, 1), which faces the other way.
      {"a turned triangle swaps its first corners", {4, 3, 1}, {0, 1, 2, 3, 0, 5}, {}, {{3, 0, 1}}, {-1}},
      {"a shorter material list gives -1", {0, 1, 2, 1, 3, 2}, {0, 1, 2, 3, 4, 5}, {5}, {{0, 1, 2}, {1, 3, 2}},
       {5, -1}},
  };
  for (const WeldedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> remap = c.remap;
    EditableMesh mesh;
    ASSERT_TRUE(mesh.build(positions.data(), 6, c.triangles.data(), std::uint32_t(c.triangles.size() / 3),
                           c.materials.empty() ? nullptr : c.materials.data(), std::uint32_t(c.materials.size()),
                           remap.data()));
    ASSERT_EQ(mesh.triangleCount(), c.stored.size());
    for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) {
      // Compare in input vertex numbering: map new indices back through the first input vertex.
      std::array<std::uint32_t, 3> corners;
      for (int k = 0; k < 3; ++k) {
        std::uint32_t input = 0;
        while (remap[input] != mesh.triangle(t).i[k]) ++input;
        corners[k] = input;
      }
      EXPECT_EQ(corners, c.stored[t]) << t;
      EXPECT_EQ(mesh.triangle(t).material, c.storedMaterials[t]) << t;
    }
  }
}

TEST(EditableMesh, ZeroWeldedNormalKeepsTheCornerOrder) {
  // Corner 3 welds onto 2, on the line through 0 and 1: the new normal is zero.
  const std::vector<float> positions = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0.5f, 1, 0, 0};
  const std::vector<std::uint32_t> triangles = {1, 0, 3};
  std::vector<std::uint32_t> remap = {0, 1, 2, 2};
  EditableMesh mesh;
  ASSERT_TRUE(mesh.build(positions.data(), 4, triangles.data(), 1, nullptr, 0, remap.data()));
  ASSERT_EQ(mesh.triangleCount(), 1u);
  EXPECT_EQ(mesh.triangle(0).i[0], 1u);
  EXPECT_EQ(mesh.triangle(0).i[1], 0u);
}

TEST(EditableMesh, FindsAnEdgeFromEitherEnd) {
  EditableMesh mesh;
  buildPlain(mesh, meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
  std::uint32_t a = 99, b = 98, none = 97;
  EXPECT_TRUE(mesh.findEdge(0, 2, a));
  EXPECT_TRUE(mesh.findEdge(2, 0, b));
  EXPECT_EQ(a, b);
  EXPECT_EQ(mesh.edgeCount(), 3u);
  mesh.addVertex({5, 5, 5, 0});
  EXPECT_FALSE(mesh.findEdge(0, 3, none));
  EXPECT_EQ(none, 97u);
}

TEST(EditableMesh, WritesLiveRecordsAndKeepsMaterialsWhenTheLastHasNone) {
  struct Case {
    std::int32_t lastMaterial;
    std::vector<std::uint32_t> expectedMaterials;
  };
  for (const Case& c : {Case{-1, {42}}, Case{3, {2, 3}}}) {
    TestMesh input = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}, {1, 1, 0}}, {{0, 1, 2}, {1, 4, 2}});
    input.materials = {2, c.lastMaterial};
    EditableMesh mesh;
    buildPlain(mesh, input);
    mesh.markUnusedVertices();  // vertex 3 has no edge
    kyxa::MeshData data;
    ASSERT_TRUE(data.triangleMaterials.resize(1));
    data.triangleMaterials[0] = 42;
    kyxa::AlignedArray<std::uint32_t> remap;
    ASSERT_TRUE(mesh.writeTo(data, remap));
    ASSERT_EQ(data.vertexCount(), 4u);
    EXPECT_EQ(data.vertices[9], 1.0f);  // old vertex 4 is new vertex 3
    ASSERT_EQ(data.triangles.size(), 2u);
    EXPECT_EQ(data.triangles[1][1], 3u);
    EXPECT_EQ(remap[4], 3u);
    ASSERT_EQ(data.triangleMaterials.size(), c.expectedMaterials.size());
    for (std::size_t i = 0; i < c.expectedMaterials.size(); ++i)
      EXPECT_EQ(data.triangleMaterials[i], c.expectedMaterials[i]);
  }
}

TEST(EditableMesh, FailedAllocationLeavesTheMeshDataAlone) {
  const TestMesh input = closedBox(std::array<float, 3>{0, 0, 0}.data(), std::array<float, 3>{1, 1, 1}.data(), 4);
  for (std::uint64_t allowed : {0u, 1u, 2u}) {  // the three arrays
    kyxa::MeshData data;
    ASSERT_TRUE(data.vertices.resize(3));
    EditableMesh mesh;
    {
      LimitedAllocations hooks(allowed);
      EXPECT_FALSE(mesh.build(input.positions.data(), input.vertexCount(), input.triangles.data(),
                              input.triangleCount(), nullptr, 0, nullptr));
      mesh.removeDuplicateTriangles();
      mesh.splitNonManifoldVertices();
      kyxa::AlignedArray<std::uint32_t> remap;
      EXPECT_FALSE(mesh.writeTo(data, remap));
    }
    EXPECT_EQ(data.vertexCount(), 1u) << allowed;
  }
}

TEST(MeshData, CopiesOutAsMuchAsTheCallerHasRoomFor) {
  kyxa::MeshData data;
  ASSERT_TRUE(data.vertices.resize(9));
  for (int i = 0; i < 9; ++i) data.vertices[std::size_t(i)] = float(i);
  ASSERT_TRUE(data.triangles.resize(2));
  data.triangles[0] = {0, 1, 2};
  data.triangles[1] = {2, 1, 0};
  float vertices[9] = {};
  std::uint32_t indices[6] = {};
  std::uint32_t vertexCount = 5, triangleCount = 1;
  EXPECT_TRUE(data.copyOut(vertices, &vertexCount, indices, &triangleCount));
  EXPECT_EQ(vertexCount, 3u);
  EXPECT_EQ(triangleCount, 1u);
  EXPECT_EQ(vertices[8], 8.0f);
  EXPECT_EQ(indices[2], 2u);
  EXPECT_EQ(indices[3], 0u);  // the second triangle was not copied

  vertexCount = 0;
  triangleCount = 0;
  EXPECT_TRUE(data.copyOut(nullptr, &vertexCount, nullptr, &triangleCount));
  EXPECT_EQ(vertexCount, 3u);
  EXPECT_EQ(triangleCount, 2u);

  vertexCount = 1;
  EXPECT_FALSE(data.copyOut(vertices, &vertexCount, indices, nullptr));
  EXPECT_EQ(vertexCount, 1u);
  EXPECT_FALSE(data.copyOut(vertices, nullptr, indices, &triangleCount));
}

}  // namespace
