#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/mesh_edge_bvh.h"
#include "support/editable_fixtures.h"

namespace {

using kyxa::math::Box4;
using kyxa::math::EditableMesh;
using kyxa::math::Vec4;

// Whether the segment a-b meets the box (slab clipping).
bool segmentMeetsBox(Vec4 a, Vec4 b, const Box4& box) {
  float enter = 0, leave = 1;
  const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
  const float lo[3] = {box.minimum.x, box.minimum.y, box.minimum.z}, hi[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
  for (int k = 0; k < 3; ++k) {
    const float d = to[k] - from[k];
    if (d == 0) {
      if (from[k] < lo[k] || from[k] > hi[k]) return false;
      continue;
    }
    float t0 = (lo[k] - from[k]) / d, t1 = (hi[k] - from[k]) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter <= leave;
}

TEST(MeshEdgeBVH, BoxQueriesAnswerTheListPositionsOfMeetingSegments) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> where(0, 10), step(-1.5f, 1.5f);
  TestMesh soup;
  for (int t = 0; t < 300; ++t) {
    const float x = where(rng), y = where(rng), z = where(rng);
    const std::uint32_t a = soup.addVertex(x, y, z);
    soup.addVertex(x + step(rng), y + step(rng), z + step(rng));
    soup.addVertex(x + step(rng), y + step(rng), z + step(rng));
    soup.addTriangle(a, a + 1, a + 2);
  }
  EditableMesh mesh;
  buildPlain(mesh, soup);
  std::vector<std::uint32_t> edges;  // every other edge, so positions differ from edge indices
  for (std::uint32_t e = 1; e < mesh.edgeCount(); e += 2) edges.push_back(e);
  kyxa::math::MeshEdgeBVH tree;
  ASSERT_TRUE(tree.build(mesh, edges.data(), std::uint32_t(edges.size())));
  for (int q = 0; q < 60; ++q) {
    const Vec4 lo{where(rng), where(rng), where(rng), 0};
    const Box4 box{lo, lo + Vec4{1, 1, 1, 0}};
    std::vector<std::uint32_t> found, expected;
    ASSERT_TRUE(tree.queryBox(box, found));
    for (std::uint32_t k = 0; k < edges.size(); ++k) {
      const EditableMesh::Edge& e = mesh.edge(edges[k]);
      if (segmentMeetsBox(mesh.position(e.a), mesh.position(e.b), box)) expected.push_back(k);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << q;
  }
}

TEST(MeshEdgeBVH, ASegmentBesideTheBoxIsNotReported) {
  // The diagonal from (0,0,0) to (2,2,0) misses the box at the corner (1.5..2, 0..0.4),
  // which its own bounding box overlaps.
  EditableMesh mesh;
  buildPlain(mesh, meshOf({{0, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2}}));
  std::uint32_t diagonal;
  ASSERT_TRUE(mesh.findEdge(0, 1, diagonal));
  kyxa::math::MeshEdgeBVH tree;
  ASSERT_TRUE(tree.build(mesh, &diagonal, 1));
  std::vector<std::uint32_t> found;
  ASSERT_TRUE(tree.queryBox({{1.5f, 0, -0.1f, 0}, {2, 0.4f, 0.1f, 0}}, found));
  EXPECT_TRUE(found.empty());
  ASSERT_TRUE(tree.queryBox({{0.9f, 0.9f, -0.1f, 0}, {1.1f, 1.1f, 0.1f, 0}}, found));
  EXPECT_EQ(found, std::vector<std::uint32_t>{0});
}

TEST(EdgeRecordBVH, AnswersRecordPositions) {
  EditableMesh mesh;
  buildPlain(mesh, meshOf({{0, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2}}));
  std::uint32_t diagonal, left;
  ASSERT_TRUE(mesh.findEdge(0, 1, diagonal));
  ASSERT_TRUE(mesh.findEdge(0, 2, left));
  const kyxa::math::EdgeRecord records[] = {{left, 7}, {diagonal, 7}};
  kyxa::math::EdgeRecordBVH tree;
  ASSERT_TRUE(tree.build(mesh, records, 2));
  std::vector<std::uint32_t> found;
  ASSERT_TRUE(tree.queryBox({{0.9f, 0.9f, -0.1f, 0}, {1.1f, 1.1f, 0.1f, 0}}, found));
  EXPECT_EQ(found, std::vector<std::uint32_t>{1});
}

}  // namespace
