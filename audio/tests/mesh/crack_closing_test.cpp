#include <gtest/gtest.h>

#include "mesh_simplification/editable_mesh.h"
#include "support/editable_fixtures.h"

namespace {

using kyxa::math::EditableMesh;

// Triangle 0 (0,0) (2,0) (1,-1) has the boundary edge 0-1 along y = 0; a second
// triangle hangs above it with its corner 3 at (x, y) and corner 4 at (x4, y4).
TestMesh crackAt(float x, float y, float x4 = -1, float y4 = 1) {
  if (x4 < 0) x4 = x + 0.5f;
  return meshOf({{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {x, y, 0}, {x4, y4, 0}, {x - 0.5f, 1, 0}}, {{0, 2, 1}, {3, 4, 5}});
}

TEST(CrackClosing, SplitsAtAVertexOnTheEdgeWithinTheTolerance) {
  struct Case {
    const char* name;
    float x, y, x4, y4;
    std::uint32_t splits;
  };
  // Corner 4 near the edge's end (never taken) brings the hanging edge into the query box.
  const Case cases[] = {{"on the middle", 1.0f, 0.0f, -1, 1, 1},
                        {"at exactly the tolerance", 1.0f, 0.125f, 1.9f, 0.05f, 1},
                        {"beyond the tolerance", 1.0f, 0.13f, 1.9f, 0.05f, 0},
                        {"near an end of the edge", 0.1f, 0.0f, -1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditableMesh mesh;
    buildPlain(mesh, crackAt(c.x, c.y, c.x4, c.y4));
    EXPECT_EQ(mesh.stitchBoundaryEdges(0.125f, 10, 0.01f), c.splits);
    if (c.splits == 0) {
      EXPECT_EQ(liveTriangles(mesh), 2u);
      continue;
    }
    ASSERT_EQ(liveTriangles(mesh), 3u);
    for (std::uint32_t t = 0; t < 3; ++t) EXPECT_GT(mesh.triangleNormal(t).z, 0) << t;  // facing kept
    // The split triangle's edges to the inserted vertex exist and reuse it.
    std::uint32_t e;
    EXPECT_TRUE(mesh.findEdge(3, 0, e));
    EXPECT_TRUE(mesh.findEdge(3, 1, e));
    EXPECT_TRUE(mesh.findEdge(3, 2, e));
    EXPECT_EQ(mesh.edge(e).triangles.size(), 2u);
  }
}

TEST(CrackClosing, NewTriangleKeepsTheFacingWhateverTheCornerOrder) {
  for (bool flipped : {false, true}) {
    TestMesh input = crackAt(1.0f, 0.0f);
    if (flipped) {  // the same triangles facing -z
      std::swap(input.triangles[1], input.triangles[2]);
      std::swap(input.triangles[4], input.triangles[5]);
    }
    EditableMesh mesh;
    buildPlain(mesh, input);
    ASSERT_EQ(mesh.stitchBoundaryEdges(0.01f, 1, 0.0f), 1u);
    for (std::uint32_t t = 0; t < 3; ++t) EXPECT_EQ(mesh.triangleNormal(t).z > 0, !flipped) << t;
  }
}

TEST(CrackClosing, NeverTakesAVertexAlreadyJoinedToTheOppositeCorner) {
  // The hanging triangle's corner 3 on the edge is joined to corner 2 below.
  TestMesh input = meshOf({{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 0, 0}, {1.5f, 1, 0}}, {{0, 2, 1}, {3, 4, 2}});
  EditableMesh mesh;
  buildPlain(mesh, input);
  EXPECT_EQ(mesh.stitchBoundaryEdges(0.1f, 10, 0.0f), 0u);
}

TEST(CrackClosing, LaterOfTwoEqualCandidatesWins) {
  // Two hanging corners 3 and 6 at the same distance from edge 0-1.
  TestMesh input = meshOf({{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {0.6f, 0.05f, 0}, {0.9f, 1, 0}, {0.3f, 1, 0},
                           {1.4f, 0.05f, 0}, {1.7f, 1, 0}, {1.1f, 1, 0}},
                          {{0, 2, 1}, {3, 4, 5}, {6, 7, 8}});
  EditableMesh mesh;
  buildPlain(mesh, input);
  ASSERT_EQ(mesh.stitchBoundaryEdges(0.1f, 1, 0.0f), 1u);
  std::uint32_t e;
  const bool took3 = mesh.findEdge(3, 2, e), took6 = mesh.findEdge(6, 2, e);
  EXPECT_NE(took3, took6);
}

// `units` cracks of two vertices each on one boundary edge (one found per pass),
// padded with far-away quads and triangles to exactly 200 boundary edges.
TestMesh crackRows(std::uint32_t units) {
  TestMesh mesh;
  for (std::uint32_t u = 0; u < units; ++u) {
    const float x = 10.0f * float(u);
    mesh.append(meshOf({{x, 0, 0}, {x + 2, 0, 0}, {x + 1, -1, 0}, {x + 0.5f, 0, 0}, {x + 0.8f, 1, 0},
                        {x + 0.2f, 1, 0}, {x + 1.5f, 0, 0}, {x + 1.8f, 1, 0}, {x + 1.2f, 1, 0}},
                       {{0, 2, 1}, {3, 4, 5}, {6, 7, 8}}));
  }
  std::uint32_t edges = 9 * units;
  for (std::uint32_t k = 0; edges < 200; ++k) {
    const float x = 1000.0f + 3.0f * float(k);
    if ((200 - edges) % 4 == 0) {
      mesh.append(meshOf({{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}));
      edges += 4;
    } else {
      mesh.append(meshOf({{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}, {{0, 1, 2}}));
      edges += 3;
    }
  }
  return mesh;
}

TEST(CrackClosing, APassSplittingAtMostTheFractionEndsTheWork) {
  struct Case {
    std::uint32_t units;
    std::uint32_t totalSplits;  // 2: one pass; 3 units: a second pass closes the rest
  };
  for (const Case& c : {Case{2, 2}, Case{3, 6}}) {
    EditableMesh mesh;
    buildPlain(mesh, crackRows(c.units));
    ASSERT_EQ(edgesWithTriangles(mesh, 1), 200u);
    EXPECT_EQ(mesh.stitchBoundaryEdges(0.01f, 10, 0.01f), c.totalSplits) << c.units;
  }
}

TEST(CrackClosing, NothingToDoWithoutPassesOrBoundaries) {
  EditableMesh mesh;
  buildPlain(mesh, crackAt(1.0f, 0.0f));
  EXPECT_EQ(mesh.stitchBoundaryEdges(0.1f, 0, 0.01f), 0u);
  EXPECT_EQ(liveTriangles(mesh), 2u);
  EditableMesh empty;
  EXPECT_EQ(empty.stitchBoundaryEdges(0.1f, 10, 0.01f), 0u);
}

}  // namespace
