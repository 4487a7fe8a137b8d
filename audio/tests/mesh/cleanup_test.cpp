/*
 * Tests the clean-up steps of EditableMesh on small meshes: removing duplicate triangles, merging
 * repeated edges, marking unused vertices, splitting corners shared by separate sheets and
 * compacting the vertex array. The steps change triangles, edges and vertices that refer to each
 * other by index, so the tests check those links as well as the returned counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/vertex_welder.h"
#include "support/editable_fixtures.h"

namespace {

using kyxa::math::EditableMesh;

TEST(MeshCleanup, RemovesTheLaterOfTwoTrianglesOverTheSameCorners) {
  EditableMesh mesh;
  buildPlain(mesh, meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}, {2, 1, 0}, {1, 2, 3}}));
  // Triangles 2 and 3 repeat 0 and 1 with reversed winding, so corner order plays no part in the
  // match. Afterwards edge 1-2 must list two triangles again, not four.
  EXPECT_EQ(mesh.removeDuplicateTriangles(), 2u);
  EXPECT_TRUE(mesh.triangle(0).live());
  EXPECT_TRUE(mesh.triangle(1).live());
  EXPECT_FALSE(mesh.triangle(2).live());
  EXPECT_FALSE(mesh.triangle(3).live());
  EXPECT_EQ(edgesWithTriangles(mesh, 2), 1u);
}

TEST(MeshCleanup, MergesRepeatedEdgesIntoOneOwningAllTriangles) {
  EditableMesh mesh;
  buildPlain(mesh, meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 2}}));
  for (std::uint32_t other : {3u, 4u}) {
    const std::uint32_t e = mesh.addEdge(0, 1);  // a second and third edge 0-1
    // A triangle added by hand is not yet known to its edges, so it is appended to all three.
    // findOrAddEdge reuses an existing edge, whereas addEdge made the wanted duplicate.
    const std::uint32_t t = mesh.addTriangle(1, 0, other, -1);
    ASSERT_TRUE(mesh.edge(e).triangles.append(t));
    ASSERT_TRUE(mesh.edge(mesh.findOrAddEdge(0, other)).triangles.append(t));
    ASSERT_TRUE(mesh.edge(mesh.findOrAddEdge(other, 1)).triangles.append(t));
  }
  EXPECT_EQ(mesh.mergeDuplicateEdges(), 2u);
  std::uint32_t live = 0, owner = 0;
  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
    if (mesh.edge(e).live() && mesh.edge(e).joins(0, 1)) {
      ++live;
      owner = e;
    }
  }
  EXPECT_EQ(live, 1u);
  EXPECT_EQ(mesh.edge(owner).triangles.size(), 3u);
  // The merged edges must also leave the vertex's own list, where edge 0-1 may appear just once.
  std::uint32_t listed = 0;
  for (std::uint32_t e : mesh.vertex(0).edges) listed += mesh.edge(e).joins(0, 1) ? 1 : 0;
  EXPECT_EQ(listed, 1u);
}

TEST(MeshCleanup, MarksUnusedVerticesAndCountsThemAgain) {
  EditableMesh mesh;
  buildPlain(mesh, meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}}));
  EXPECT_EQ(mesh.markUnusedVertices(), 1u);
  EXPECT_TRUE(kyxa::math::isRemovedPosition(mesh.position(3)));
  // The return value counts all unused vertices, including those marked by an earlier call.
  EXPECT_EQ(mesh.markUnusedVertices(), 1u);
}

TEST(MeshCleanup, SplitsTheSharedEdgeOfTwoClosedCubesIntoOneSheetEach) {
  const TestMesh cubes = cubesSharingEdge();
  kyxa::math::VertexWelder welder;
  kyxa::AlignedArray<std::uint32_t> remap;
  // Welding comes first: it joins the coinciding corners of the two cubes, which creates the edge
  // with four triangles.
  ASSERT_TRUE(welder.weld(cubes.positions.data(), cubes.vertexCount(), {}, remap));
  EditableMesh mesh;
  ASSERT_TRUE(mesh.build(cubes.positions.data(), cubes.vertexCount(), cubes.triangles.data(), cubes.triangleCount(),
                         nullptr, 0, remap.data()));
  ASSERT_EQ(mesh.vertexCount(), 14u);  // two cubes of 8 corners sharing 2
  ASSERT_EQ(edgesWithTriangles(mesh, 4), 1u);
  mesh.splitNonManifoldVertices();
  EXPECT_EQ(mesh.vertexCount(), 16u);
  EXPECT_EQ(edgesWithTriangles(mesh, 4), 0u);
  EXPECT_EQ(edgesWithTriangles(mesh, 2), mesh.edgeCount());
  // Each copy of a shared corner belongs to one cube only.
  for (std::uint32_t v = 0; v < mesh.vertexCount(); ++v) {
    // In x + y one cube reaches up to 2 and the other starts at 2, so a vertex whose triangles lie
    // on both sides would still join the cubes.
    kyxa::math::IndexList around;
    mesh.trianglesAroundVertex(v, around);
    float lowest = 9;
    float highest = -9;
    for (std::uint32_t t : around) {
      for (std::uint32_t c : mesh.triangle(t).i) {
        lowest = std::fmin(lowest, mesh.position(c).x + mesh.position(c).y);
        highest = std::fmax(highest, mesh.position(c).x + mesh.position(c).y);
      }
    }
    EXPECT_TRUE(highest <= 2.0f || lowest >= 2.0f) << v;
  }
}

TEST(MeshCleanup, AFanIsOneSheet) {
  EditableMesh mesh;
  buildPlain(mesh, fan(7, true, 0.3f));
  kyxa::math::IndexList around;
  kyxa::math::LabelList labels;
  EXPECT_EQ(mesh.findVertexSheets(0, around, labels, EditableMesh::kRemoved), 1u);
  EXPECT_EQ(around.size(), 7u);
  for (std::int32_t label : labels) EXPECT_EQ(label, 0);
}

TEST(MeshCleanup, CompactingRenumbersLiveVertices) {
  EditableMesh mesh;
  buildPlain(mesh, meshOf({{0, 0, 0}, {7, 7, 7}, {1, 0, 0}, {8, 8, 8}, {0, 1, 0}}, {{0, 2, 4}}));
  // Marking comes before compaction, so vertices 1 and 3 are known to be unused when the live ones
  // are renumbered.
  mesh.markUnusedVertices();
  kyxa::AlignedArray<std::uint32_t> remap;
  ASSERT_TRUE(mesh.compactVertices(remap));
  // The table runs from old to new index: 0, 2 and 4 become 0, 1 and 2, and dropped vertices map
  // to kRemoved.
  const std::vector<std::uint32_t> expected = {0, EditableMesh::kRemoved, 1, EditableMesh::kRemoved, 2};
  EXPECT_EQ(std::vector<std::uint32_t>(remap.begin(), remap.end()), expected);
  EXPECT_EQ(mesh.vertexCount(), 3u);
  EXPECT_EQ(mesh.triangle(0).i[1], 1u);
  EXPECT_EQ(mesh.edgeCount(), 3u);
  EXPECT_EQ(mesh.position(2).y, 1.0f);
}

}  // namespace
