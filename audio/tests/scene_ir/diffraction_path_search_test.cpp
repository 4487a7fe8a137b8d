// The diffraction-graph search and the visibility filter over small hand-made graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "geometric/diffraction_graph.h"
#include "propagation/scene_ir/diffraction_path_search.h"

namespace {

using kyxa::DiffractionPathSearch;
using kyxa::GraphPath;
using kyxa::SceneDiffractionEdge;

// Vertices with their neighbour runs, added one by one.
struct Graph {
  std::vector<SceneDiffractionEdge> vertices;
  std::vector<std::uint32_t> neighbours;

  std::uint32_t addPoint(float x, float y, float z, std::vector<std::uint32_t> links = {}) {
    return addEdge({x, y, z}, {x, y, z}, {0, 0, 0}, {0, 0, 0}, std::move(links), {});
  }
  std::uint32_t addEdge(std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> n0,
                        std::array<float, 3> n1, std::vector<std::uint32_t> side0,
                        std::vector<std::uint32_t> side1) {
    SceneDiffractionEdge v{};
    float length2 = 0.0f;
    for (int c = 0; c < 3; ++c) {
      v.start[c] = a[c];
      v.end[c] = b[c];
      v.normalA[c] = n0[c];
      v.normalB[c] = n1[c];
      length2 += (b[c] - a[c]) * (b[c] - a[c]);
    }
    v.length = std::sqrt(length2);
    for (int c = 0; c < 3; ++c) v.direction[c] = v.length > 0.0f ? (b[c] - a[c]) / v.length : 0.0f;
    v.listStart = std::uint32_t(neighbours.size());
    v.sideACount = std::uint32_t(side0.size());
    v.sideBCount = std::uint32_t(side1.size());
    neighbours.insert(neighbours.end(), side0.begin(), side0.end());
    neighbours.insert(neighbours.end(), side1.begin(), side1.end());
    vertices.push_back(v);
    return std::uint32_t(vertices.size() - 1);
  }
};

// Hides every point above the plane y = 0 from rays cast along +y.
struct HalfSpace {
  static void cast(void*, kyxa::RayQuery& ray) {
    if (ray.direction[1] > 0.0f) ray.hitIndex = 0;
  }
};

float distance(const float* a, const float* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class PathSearch : public ::testing::Test {
 protected:
  bool find(const std::vector<std::uint32_t>& starts, const std::vector<std::uint32_t>& goals,
            const kyxa::VisibilityTest* visibility = nullptr) {
    return search.findPath(graph.vertices, graph.neighbours, starts.data(), starts.size(), goals.data(), goals.size(),
                           s, e, visibility, path, workspace);
  }
  // The start point through every apex to the end point.
  float polylineLength() const {
    float length = 0.0f;
    const float* from = s;
    for (const GraphPath::Point& p : path.points) {
      length += distance(from, p.p);
      from = p.p;
    }
    return length + distance(from, e);
  }

  Graph graph;
  DiffractionPathSearch search;
  DiffractionPathSearch::Workspace workspace;
  GraphPath path;
  float s[4] = {0, 0, 0, 0}, e[4] = {10, 0, 0, 0};
};

TEST_F(PathSearch, ApexesLieOnTheEdgesClosestToTheStraightLine) {
  // Edge 0 crosses above the line, edge 1 runs parallel to it, edge 2 leans along it.
  graph.addEdge({2, 1, -3}, {2, 1, 3}, {0, 0, 0}, {0, 0, 0}, {1}, {});
  graph.addEdge({4, 2, 0}, {8, 2, 0}, {0, 0, 0}, {0, 0, 0}, {2}, {});
  graph.addEdge({6, -1, -1}, {9, -1, 2}, {0, 0, 0}, {0, 0, 0}, {}, {});
  ASSERT_TRUE(find({0}, {2}));
  ASSERT_EQ(path.points.size(), 3u);
  const float expected[3][3] = {{2, 1, 0}, {6, 2, 0}, {7, -1, 0}};  // midpoint of the parallel one
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(path.points[i].p[c], expected[i][c], 1e-5f) << i << c;
  EXPECT_NEAR(path.length, polylineLength(), 1e-4f);
}

TEST_F(PathSearch, TheShortestChainWinsAndStartsCountOnce) {
  // Two ways from vertex 0 to vertex 3: over a high point or a low one.
  graph.addPoint(2, 0.5f, 0, {1, 2});
  graph.addPoint(5, 4, 0, {3});
  graph.addPoint(5, -1, 0, {3});
  graph.addPoint(8, 0.5f, 0);
  ASSERT_TRUE(find({0, 0, 0}, {3}));
  ASSERT_EQ(path.points.size(), 3u);
  EXPECT_FLOAT_EQ(path.points[1].p[1], -1.0f);
  EXPECT_NEAR(path.length, polylineLength(), 1e-4f);
  EXPECT_TRUE(workspace.heap.empty());

  // A start that is a goal is a one-point path when it pops first.
  ASSERT_TRUE(find({1, 3}, {1, 3}));
  ASSERT_EQ(path.points.size(), 1u);
  EXPECT_FLOAT_EQ(path.points[0].p[0], 8.0f);
  // Nothing to start from, or the goal beyond the length limit.
  EXPECT_FALSE(find({}, {3}));
  EXPECT_TRUE(path.points.empty());
  search.maxLength = 10.0f;
  EXPECT_FALSE(find({0}, {3}));
}

TEST_F(PathSearch, EqualEndsMakeEveryApexTheClosestPoint) {
  std::copy_n(s, 4, e);
  graph.addEdge({-1, 2, -2}, {-1, 2, 2}, {0, 0, 0}, {0, 0, 0}, {}, {});
  ASSERT_TRUE(find({0}, {0}));
  EXPECT_FLOAT_EQ(path.points[0].p[2], 0.0f);
  EXPECT_NEAR(path.length, 2 * std::sqrt(5.0f), 1e-5f);
}

TEST_F(PathSearch, TheExpansionBudgetCountsPops) {
  // A chain of 101 points along the line: the goal is the 101st pop.
  for (std::uint32_t i = 0; i <= 100; ++i) graph.addPoint(0.05f * float(i), 0, 0, {i + 1});
  graph.neighbours.back() = 0;  // the last point leads back to the first
  search.maxExpansions = 100;
  EXPECT_FALSE(find({0}, {100}));
  search.maxExpansions = 101;
  EXPECT_TRUE(find({0}, {100}));
  EXPECT_EQ(path.points.size(), 101u);
}

TEST_F(PathSearch, AHiddenGoalIsPassedThrough) {
  graph.addPoint(5, 1, 0, {2});   // nearer, but hidden from the end point
  graph.addPoint(5, -3, 0);       // seen
  graph.addPoint(7, -0.5f, 0);    // seen, beyond the hidden one
  const kyxa::VisibilityTest hidden{HalfSpace::cast, nullptr};
  ASSERT_TRUE(find({0, 1}, {0, 1, 2}));
  EXPECT_EQ(path.points.size(), 1u);
  EXPECT_FLOAT_EQ(path.points[0].p[1], 1.0f);
  ASSERT_TRUE(find({0, 1}, {0, 1, 2}, &hidden));
  ASSERT_EQ(path.points.size(), 2u);  // on through the hidden goal to the next one
  EXPECT_FLOAT_EQ(path.points[1].p[0], 7.0f);
}

TEST_F(PathSearch, AnEdgeIsLeftByTheSideFacingAwayFromTheArrival) {
  // A wall top across x = 5, face 0 towards -x, face 1 towards +x.
  const std::uint32_t near = graph.addPoint(3, 0, 0);
  const std::uint32_t far = graph.addPoint(7, 0, 0);
  graph.addEdge({5, 1, -1}, {5, 1, 1}, {-1, 0, 0}, {1, 0, 0}, {near}, {far});
  ASSERT_TRUE(find({2}, {far}));
  EXPECT_EQ(path.points.size(), 2u);
  EXPECT_FALSE(find({2}, {near}));  // arriving from -x the edge leads only to +x
}

TEST(VisibleVertices, DropsDuplicatesAndHiddenVertices) {
  Graph graph;
  graph.addPoint(1, -1, 0);                                        // 0: below, seen
  graph.addPoint(1, 1, 0);                                         // 1: above, hidden
  graph.addEdge({2, 1, 0}, {2, -0.5f, 0}, {0, 0, 0}, {0, 0, 0}, {}, {});  // 2: one end below
  kyxa::IndexList list = {0, 1, 2, 0, 1, 2, 7};
  DiffractionPathSearch::Workspace workspace;
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  const float origin[4] = {0, 0, 0, 0};
  const kyxa::VisibilityTest hidden{HalfSpace::cast, nullptr};
  kyxa::keepVisibleVertices(graph.vertices, identity, hidden, origin, 0.01f, list, workspace);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (kyxa::IndexList{0, 2}));

  // Mapped to the world: turned upside down, the point above comes below.
  const float flipped[4][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  list = {0, 1};
  kyxa::keepVisibleVertices(graph.vertices, flipped, hidden, origin, 0.01f, list, workspace);
  EXPECT_EQ(list, (kyxa::IndexList{1}));
}

}  // namespace

namespace {

TEST(DetourSearch, PruningDropsALinkThatAPointInLineCovers) {
  // Three points in a row: the first links to both others, the middle one to the last.
  Graph graph;
  graph.addPoint(0, 0, 0, {1, 2});
  graph.addPoint(1, 0, 0, {2});
  graph.addPoint(2, 0, 0);
  kyxa::DetourSearch detours;
  kyxa::DiffractionGraph::PruneSettings settings{0.9f, 0.1f, kyxa::DetourSearch::find, &detours};
  kyxa::DiffractionGraph::pruneRedundantLinks(graph.vertices, graph.neighbours, settings);
  EXPECT_EQ(graph.vertices[0].sideACount, 1u);
  EXPECT_EQ(graph.neighbours, (std::vector<std::uint32_t>{1, 2}));
}

}  // namespace
