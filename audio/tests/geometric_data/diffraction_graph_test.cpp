/*
 * Tests the way from mesh edges to a graph of diffraction edges that can reach each other. Edges
 * are first extracted and given quads, then build shoots rays to fill one shared neighbour array,
 * in which each edge owns a run: listStart, then the side A entries, then those of side B. Pruning
 * finally removes links that a short detour replaces. The tests check each stage by itself, on
 * hinges and boxes small enough to work out by hand, and check that splitting the work into jobs
 * leaves the result unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometric/diffraction_graph.h"
#include "geometric_data/diffraction_fixtures.h"
#include "support/editable_fixtures.h"

namespace {

using kyxa::DiffractionEdge;
using kyxa::DiffractionGraph;

// Two faces hinged on the edge from (0, 1, 1) to (L, 1, 1): the first lies in
// y = 1 facing up, the second turns down (convex), on (flat) or up (concave).
enum class Hinge { Convex, Flat, Concave };
TestMesh hinge(Hinge kind, float length) {
  const float h = length / 2;
  // Only the fourth vertex depends on the kind: (h, 0, 1) below the edge, (h, 1, 2) straight on or
  // (h, 2, 1) above it. The triangles run along the shared edge in opposite directions, which
  // keeps their winding consistent.
  const float y = kind == Hinge::Convex ? 0.0f : (kind == Hinge::Flat ? 1.0f : 2.0f);
  const float z = kind == Hinge::Flat ? 2.0f : 1.0f;
  return meshOf({{0, 1, 1}, {length, 1, 1}, {h, 1, 0}, {h, y, z}}, {{0, 1, 2}, {1, 0, 3}});
}

TEST(DiffractionEdges, ExtractionKeepsConvexLongEnoughEdges) {
  struct Case {
    Hinge kind;
    float length, excess, minimum, scale;
    bool kept;
  };
  // The convex hinge folds by 90 degrees, so an excess of 89 keeps it and 91 drops it. The length
  // limit applies to the scaled length and includes equality: length 2 at scale 2 gives 4 and
  // passes a minimum of 4, while scale 0 gives 0 and fails.
  const std::vector<Case> cases = {
      {Hinge::Convex, 2, 0, 0, 1, true},     {Hinge::Convex, 2, 89, 0, 1, true},
      {Hinge::Convex, 2, 91, 0, 1, false},   {Hinge::Flat, 2, 0, 0, 1, true},
      {Hinge::Flat, 2, 1, 0, 1, false},      {Hinge::Concave, 2, 0, 0, 1, false},
      {Hinge::Concave, 2, -30, 0, 1, false}, {Hinge::Convex, 2, 0, 2, 1, true},
      {Hinge::Convex, 2, 0, 2.001f, 1, false}, {Hinge::Convex, 2, 0, 4, 2, true},
      {Hinge::Convex, 2, 0, 4, 0, false},
  };
  for (const Case& c : cases) {
    kyxa::math::EditableMesh mesh;
    buildPlain(mesh, hinge(c.kind, c.length));
    std::vector<kyxa::CandidateEdge> candidates(1);
    candidates[0].push_back(edgeBetween(mesh, {0, 1, 1}, {c.length, 1, 1}));
    std::vector<DiffractionEdge> edges;
    kyxa::extractDiffractionEdges(candidates, mesh, {c.scale, c.excess, c.minimum}, edges, nullptr);
    EXPECT_EQ(edges.size(), c.kept ? 1u : 0u) << int(c.kind) << " excess " << c.excess << " minimum " << c.minimum;
    if (c.kept && c.kind == Hinge::Convex) {
      // The open space around a solid corner of 90 degrees is 360 - 90 = 270 degrees, or 1.5 pi.
      EXPECT_NEAR(edges[0].exteriorAngle, 1.5f * std::numbers::pi_v<float>, 1e-5f);
    }
  }
}

// Compares as many values as expected holds, so v must point to at least that many.
void expectNear(const float* v, std::initializer_list<float> expected) {
  int k = 0;
  for (float e : expected) EXPECT_NEAR(v[k++], e, 1e-5f);
}

TEST(DiffractionEdges, OneQuadPerEdgeAlongTheBisector) {
  kyxa::math::EditableMesh mesh;
  buildPlain(mesh, hinge(Hinge::Convex, 2));
  std::vector<kyxa::CandidateEdge> candidates(1);
  candidates[0].push_back(edgeBetween(mesh, {0, 1, 1}, {2, 1, 1}));
  std::vector<DiffractionEdge> edges;
  kyxa::DiffractionMesh quads;
  kyxa::buildDiffractionEdgeMesh(candidates, mesh, {2, 0, 0}, 1.0f, false, edges, quads);
  ASSERT_EQ(edges.size(), 1u);
  // Four vertices of four floats each. The first two lie on the edge; offsets 8 and 12 are the
  // outer corners at its end and its start.
  ASSERT_EQ(quads.vertices.size(), 16u);
  EXPECT_EQ(quads.triangles, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  // The width of 1 becomes 0.5 in mesh units at unit scale 2. The bisector is (0, 1, 1) / sqrt(2),
  // so the outer corners move by 0.5 * 0.7071, about 0.354, in both y and z.
  const float r = 0.5f * std::numbers::sqrt2_v<float> / 2;  // width 1 at unit scale 2
  // The x values come from the extracted edge, so the check holds whichever way round the edge was
  // stored.
  expectNear(&quads.vertices[0], {edges[0].start[0], 1, 1});
  expectNear(&quads.vertices[8], {edges[0].end[0], 1 + r, 1 + r});
  expectNear(&quads.vertices[12], {edges[0].start[0], 1 + r, 1 + r});
}

TEST(DiffractionEdges, EndDirectionsOpenTheQuadAtACubeCorner) {
  kyxa::math::EditableMesh mesh;
  const float lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
  weldInto(mesh, closedBox(lo, hi, 1));
  std::vector<kyxa::CandidateEdge> candidates(1);
  candidates[0].push_back(edgeBetween(mesh, {0, 2, 2}, {2, 2, 2}));
  for (bool ends : {false, true}) {
    std::vector<DiffractionEdge> edges;
    kyxa::DiffractionMesh quads;
    kyxa::buildDiffractionEdgeMesh(candidates, mesh, {1, 0, 0}, 0.5f, ends, edges, quads);
    ASSERT_EQ(edges.size(), 1u);
    const DiffractionEdge& e = edges[0];
    // Along the corner diagonals away from the cube's centre, or the bisector.
    auto corner = [&](const float* p, int k) {
      if (!ends) return p[k] + 0.5f * e.bisector[k];
      // The cube's centre is (1, 1, 1), so each difference is 1 or -1 and dividing by sqrt(3)
      // gives a unit vector. The corner at 2 moves to 2 + 0.5 / 1.732, about 2.289, and the one at
      // x = 0 to about -0.289, so the outer side is longer than the edge.
      return p[k] + 0.5f * (p[k] - 1.0f) / std::sqrt(3.0f);
    };
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(quads.vertices[8 + k], corner(e.end, k), 1e-5f) << ends;
      EXPECT_NEAR(quads.vertices[12 + k], corner(e.start, k), 1e-5f) << ends;
    }
  }
}

TEST(DiffractionEdges, CompactFormCarriesDirectionLengthAndLists) {
  DiffractionEdge line{}, point{};
  line.end[2] = 4;
  line.normalA[0] = 1;
  line.listStart = 3;
  line.sideACount = 2;
  line.sideBCount = 1;
  // Start and end coincide, which is what makes an edge a point edge.
  point.start[1] = point.end[1] = 5;
  std::vector<kyxa::SceneDiffractionEdge> compact;
  kyxa::compactDiffractionEdges({line, point}, compact);
  ASSERT_EQ(compact.size(), 2u);
  EXPECT_FLOAT_EQ(compact[0].length, 4);
  EXPECT_FLOAT_EQ(compact[0].direction[2], 1);
  EXPECT_EQ(compact[0].normalA[0], 1);
  EXPECT_EQ(compact[0].listStart, 3u);
  EXPECT_EQ(compact[0].sideBCount, 1u);
  // A point edge has no direction. Its zero length must yield a zero direction and not a division
  // by zero.
  EXPECT_EQ(compact[1].length, 0);
  EXPECT_EQ(compact[1].direction[0], 0);
}

// Every run inside the array, contiguous in edge order, free of repeats and of
// the edge itself, each side of a line edge sorted.
void expectWellFormed(const std::vector<DiffractionEdge>& edges, const std::vector<std::uint32_t>& neighbours) {
  // Running total of the run lengths, which is where the next edge's run has to start.
  std::uint32_t next = 0;
  for (std::uint32_t i = 0; i < edges.size(); ++i) {
    const DiffractionEdge& e = edges[i];
    ASSERT_EQ(e.listStart, next) << i;
    next += e.sideACount + e.sideBCount;
    // Checked before the run is copied, since a longer one would read beyond the array.
    ASSERT_LE(next, neighbours.size());
    std::vector<std::uint32_t> run(neighbours.begin() + e.listStart, neighbours.begin() + next);
    EXPECT_EQ(std::count(run.begin(), run.end(), i), 0) << i;
    // Point edges are left out of the sorting check, because their runs may come in any order.
    const bool line = !std::equal(e.start, e.start + 3, e.end);
    if (line) {
      EXPECT_TRUE(std::is_sorted(run.begin(), run.begin() + e.sideACount)) << i;
      EXPECT_TRUE(std::is_sorted(run.begin() + e.sideACount, run.end())) << i;
    }
    // Brings repeats next to each other for adjacent_find. It must come after the order checks
    // above, which it would otherwise defeat.
    std::sort(run.begin(), run.end());
    EXPECT_EQ(std::adjacent_find(run.begin(), run.end()), run.end()) << "repeat in " << i;
  }
  // No entries may be left over behind the last run.
  EXPECT_EQ(next, neighbours.size());
}

// Looks for b in the run of a, on either side. It tests one direction only: a link from a to b
// says nothing about one from b to a.
bool linked(const std::vector<DiffractionEdge>& edges, const std::vector<std::uint32_t>& n, std::uint32_t a,
            std::uint32_t b) {
  const auto first = n.begin() + edges[a].listStart;
  return std::find(first, first + edges[a].sideACount + edges[a].sideBCount, b) != first + edges[a].sideACount + edges[a].sideBCount;
}

TEST(DiffractionGraphBuild, LinksTheWallAndDoorwayEdges) {
  EdgeScene scene = wallAndDoorway();
  ASSERT_EQ(scene.edges.size(), 16u);
  std::vector<std::uint32_t> neighbours;
  ASSERT_TRUE(denseGraph().build(scene.tracer.tree, scene.edgeQuery.tree, scene.edges, neighbours));
  expectWellFormed(scene.edges, neighbours);
  // Through the doorway: each jamb's front corner reaches the other jamb's back
  // corner, whose quad leans into the passage, and the left jamb reaches the
  // wall's end across the gap.
  EXPECT_TRUE(linked(scene.edges, neighbours, scene.edgeAt(7, 0), scene.edgeAt(8, 0.2f)));
  EXPECT_TRUE(linked(scene.edges, neighbours, scene.edgeAt(8, 0), scene.edgeAt(7, 0.2f)));
  EXPECT_TRUE(linked(scene.edges, neighbours, scene.edgeAt(6, 0), scene.edgeAt(4, 0.2f)));
  // The front corners see each other only along their own front faces, outside
  // the rays' wedges.
  EXPECT_FALSE(linked(scene.edges, neighbours, scene.edgeAt(7, 0), scene.edgeAt(8, 0)));
  std::size_t withNeighbours = 0;
  for (const DiffractionEdge& e : scene.edges) withNeighbours += e.sideACount + e.sideBCount > 0;
  EXPECT_GE(withNeighbours, 12u);
}

TEST(DiffractionGraphBuild, NeighbourLimitStopsASide) {
  EdgeScene scene = wallAndDoorway();
  DiffractionGraph graph = denseGraph();
  // A side that holds one neighbour has not yet passed the limit, so one more ray may add its
  // three hits: 1 + 3 = 4 is the most a side can hold.
  graph.neighbourLimit = 1;
  graph.hitsPerRay = 3;
  std::vector<std::uint32_t> neighbours;
  ASSERT_TRUE(graph.build(scene.tracer.tree, scene.edgeQuery.tree, scene.edges, neighbours));
  expectWellFormed(scene.edges, neighbours);
  bool reached = false;
  for (const DiffractionEdge& e : scene.edges) {
    // The ray that passes the limit adds at most its three hits.
    EXPECT_LE(e.sideACount, 4u);
    EXPECT_LE(e.sideBCount, 4u);
    reached = reached || e.sideACount >= 2 || e.sideBCount >= 2;
  }
  // Without a side that went past the limit, the upper bounds above would prove nothing.
  EXPECT_TRUE(reached);
}

TEST(DiffractionGraphBuild, PointEdgesSeeAllAroundAndAnEmptySceneStillFollowsEdgeHits) {
  EdgeScene scene = wallAndDoorway();
  // A point in front of the doorway, at half the height of the boxes.
  DiffractionEdge point{};
  point.start[0] = point.end[0] = 7.5f;
  point.start[1] = point.end[1] = 1.5f;
  point.start[2] = point.end[2] = -1.0f;
  // Added after the edge hierarchy was built, so this edge has no quad there.
  scene.edges.push_back(point);
  // A hierarchy without triangles, so no solid blocks a ray and only the edge quads can be hit.
  kyxa::BVH nothing;
  ASSERT_TRUE(nothing.buildTriangles(nullptr, nullptr, 0));
  for (const kyxa::BVH* tracer : {static_cast<const kyxa::BVH*>(&scene.tracer.tree), static_cast<const kyxa::BVH*>(&nothing)}) {
    std::vector<std::uint32_t> neighbours;
    // The second round reuses edges that already carry list fields, so build has to overwrite the
    // old starts and counts.
    ASSERT_TRUE(denseGraph().build(*tracer, scene.edgeQuery.tree, scene.edges, neighbours));
    expectWellFormed(scene.edges, neighbours);
    EXPECT_GT(scene.edges.back().sideACount, 0u);
    // A point edge has no two sides, and all its neighbours are counted under side A.
    EXPECT_EQ(scene.edges.back().sideBCount, 0u);
  }
}

TEST(DiffractionGraphBuild, JobsSplitTheEdgesAndEachRestartsItsSequence) {
  kyxa::ThreadPool pool("KYXA MeshWorker");
  pool.setThreadCount(4, true);
  ASSERT_TRUE(pool.start());
  DiffractionGraph graph = denseGraph();
  graph.pool = &pool;
  using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  auto ranges = [&](std::size_t n) {
    Ranges out;
    for (auto r : graph.planJobs(n)) out.push_back({r.first, r.end});
    return out;
  };
  // 99 edges stay in one job, while 100 are split among the four threads. The share is rounded up:
  // 101 / 4 gives 26, and the last job takes the remaining 23.
  EXPECT_EQ(ranges(99), (Ranges{{0, 99}}));
  EXPECT_EQ(ranges(100), (Ranges{{0, 25}, {25, 50}, {50, 75}, {75, 100}}));
  EXPECT_EQ(ranges(101), (Ranges{{0, 26}, {26, 52}, {52, 78}, {78, 101}}));
  graph.jobCount = 1;
  EXPECT_EQ(ranges(101), (Ranges{{0, 101}}));
  // Zero lifts the fixed count again, so that the pool decides about the split.
  graph.jobCount = 0;
  kyxa::ThreadPool idle("idle");  // never started: no worker would take the jobs
  graph.pool = &idle;
  EXPECT_EQ(ranges(101), (Ranges{{0, 101}}));
  graph.pool = &pool;

  EdgeScene scene = boxGrid(5);  // 100 edges
  ASSERT_EQ(scene.edges.size(), 100u);
  // build writes the list fields into the edges it is given, so each run gets its own copy.
  std::vector<DiffractionEdge> first = scene.edges, again = scene.edges, byHand = scene.edges;
  std::vector<std::uint32_t> a, b, joined;
  ASSERT_TRUE(graph.build(scene.tracer.tree, scene.edgeQuery.tree, first, a));
  ASSERT_TRUE(graph.build(scene.tracer.tree, scene.edgeQuery.tree, again, b));
  // Two runs on the same pool must agree exactly, whatever order the workers take the jobs in.
  EXPECT_EQ(a, b);
  expectWellFormed(first, a);
  for (auto range : graph.planJobs(100)) {
    DiffractionGraph::DiffractionGraphJob job(graph, scene.tracer.tree, scene.edgeQuery.tree, byHand, range);
    job.run();
    // A job counts listStart from the beginning of its own list. The offset is the length joined
    // so far, so it has to be added before this job's neighbours are appended.
    for (std::uint32_t i = range.first; i < range.end; ++i) byHand[i].listStart += std::uint32_t(joined.size());
    joined.insert(joined.end(), job.neighbours().begin(), job.neighbours().end());
  }
  // The parallel result equals the jobs run one after another, so none of them may depend on
  // another's results.
  EXPECT_EQ(joined, a);
  for (std::size_t i = 0; i < 100; ++i) {
    EXPECT_EQ(first[i].listStart, again[i].listStart);
    EXPECT_EQ(first[i].listStart, byHand[i].listStart);
    EXPECT_EQ(first[i].sideACount, byHand[i].sideACount);
  }
}

TEST(DiffractionGraphTests, EdgePairsFaceEachOtherOnlyAcrossTheirPlanes) {
  // A box corner edge along y at the origin, its faces looking down -x and -z.
  DiffractionEdge corner{};
  corner.end[1] = 1;
  corner.normalA[0] = -1;
  corner.normalB[2] = -1;
  DiffractionEdge other = corner;
  // Moves the other edge without changing its height or its normals.
  auto place = [&](float x, float z) {
    other.start[0] = other.end[0] = x;
    other.start[2] = other.end[2] = z;
  };
  // Distances in front of the corner's planes are -x and -z. At (-3, 3) they are 3 and -3, one in
  // front and one behind, which counts as facing; at (-3, -3) both are 3, which does not. At (-3,
  // 0.005) the second is -0.005, inside the tolerance of 0.01.
  place(-3, 3);  // in front of one face of the corner, behind the other
  EXPECT_TRUE(DiffractionGraph::edgesFaceEachOther(corner, other, 0.01f));
  place(-3, -3);  // in front of both
  EXPECT_FALSE(DiffractionGraph::edgesFaceEachOther(corner, other, 0.01f));
  place(-3, 0.005f);  // within the tolerance of a plane
  EXPECT_TRUE(DiffractionGraph::edgesFaceEachOther(corner, other, 0.01f));
  // Seen from the other edge the corner lies at (-3, -3). With that edge's normals turned to +x
  // and +z below, both distances are -3.
  place(3, 3);  // the corner lies behind both planes of the other
  other.normalA[0] = 1;
  other.normalB[2] = 1;
  EXPECT_FALSE(DiffractionGraph::edgesFaceEachOther(corner, other, 0.01f));
}

TEST(DiffractionGraphTests, VisibilityTriesTheNearestPointThenTheMidpoint) {
  EdgeScene scene = wallAndDoorway();
  DiffractionEdge edge{};
  edge.start[0] = 5;
  edge.end[0] = 5;
  edge.end[1] = 3;
  edge.start[2] = edge.end[2] = -1;
  // The edge stands at x = 5, z = -1, and the first point sees it across open space. From the
  // second, the line to the edge crosses z = 0.2 at x = 3.4, inside the wall that ends at x = 4.
  // The midpoint has the same x and z, so the second try is blocked too.
  const float front[4] = {5, 1, -3, 0}, behindWall[4] = {1, 1, 2, 0};
  EXPECT_TRUE(DiffractionGraph::edgeSeesPoint(scene.tracer.tree, front, edge, 1e-3f));
  EXPECT_FALSE(DiffractionGraph::edgeSeesPoint(scene.tracer.tree, behindWall, edge, 1e-3f));
}

// A fake path search that answers only for the link from edge 0 to edge 1, and
// records the run of edge 0 it saw meanwhile.
struct Detour {
  bool found;
  float length;
  // The neighbours of edge 0 at the moment of the search, to show whether the link under test was
  // still listed.
  std::vector<std::uint32_t> seen;
};
bool detourSearch(void* user, const std::vector<kyxa::SceneDiffractionEdge>& edges,
                  const std::vector<std::uint32_t>& neighbours, std::uint32_t from, std::uint32_t to, const float*,
                  const float*, float& length) {
  Detour& d = *static_cast<Detour*>(user);
  // Reporting no path for the other links keeps them, so a single link decides the outcome of each
  // case.
  if (from != 0 || to != 1) return false;
  {
    const auto first = neighbours.begin() + edges[0].listStart;
    d.seen.assign(first, first + edges[0].sideACount + edges[0].sideBCount);
  }
  length = d.length;
  return d.found;
}

TEST(DiffractionGraphPruning, DropsOnlyLinksThatAShortDetourCovers) {
  struct Case {
    bool found;
    float length, ratio, detour;
    bool kept;
  };
  // Edge midpoints lie 1 apart.
  const std::vector<Case> cases = {
      {false, 0, 0.5f, 0, true},  {true, 0, 0.5f, 0, true},       {true, 1.05f, 0.5f, 0, false},
      {true, 1.5f, 0.5f, 0, true}, {true, 1.05f, 0.99f, 0, true}, {true, 1.3f, 0.5f, 0.5f, false},
      {true, 1.05f, 2.0f, 0, true},
  };
  // With the midpoints 1 apart, a path of 1.05 replaces the link at ratio 0.5, but not at 0.99 or
  // 2. A path of 1.5 is too long at ratio 0.5, while 1.3 passes with a detour setting of 0.5. A
  // length of 0 keeps the link even when the search reports success.
  for (const Case& c : cases) {
    std::vector<kyxa::SceneDiffractionEdge> edges(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
      edges[i].start[0] = edges[i].end[0] = float(i);
      edges[i].end[1] = 1;
    }
    // Edge 0: side A {2, 1}, side B {}; edge 1: A {0}; edge 2: B {0}.
    std::vector<std::uint32_t> neighbours = {2, 1, 0, 0};
    // Replaces the whole record in member order: it ends with the length 1, the list start 0 and
    // the side counts 2 and 0.
    edges[0] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {}, {}, {0, 1, 0, 0}, 1, 0, 2, 0};
    edges[1].listStart = 2;
    edges[1].sideACount = 1;
    edges[2].listStart = 3;
    edges[2].sideBCount = 1;
    Detour detour{c.found, c.length, {}};
    DiffractionGraph::PruneSettings settings{c.ratio, c.detour, detourSearch, &detour};
    DiffractionGraph::pruneRedundantLinks(edges, neighbours, settings);
    EXPECT_EQ(edges[0].sideACount, c.kept ? 2u : 1u) << c.length << " " << c.ratio;
    // The run was given as {2, 1} but starts with 1 when both links are kept, so pruning may
    // reorder a side.
    EXPECT_EQ(neighbours[edges[0].listStart], c.kept ? 1u : 2u);
    // The array is closed up after a removal: the run of edge 1 starts at 1 instead of 2, and the
    // total falls from 4 to 3.
    EXPECT_EQ(edges[1].listStart, edges[0].sideACount);
    EXPECT_EQ(neighbours.size(), std::size_t(edges[0].sideACount) + edges[1].sideACount + edges[2].sideBCount);
    // If the link were still listed, a search could find the direct way and take it for a detour.
    EXPECT_EQ(std::count(detour.seen.begin(), detour.seen.end(), 1u), 0) << "link 1 is out during its search";
  }
  std::vector<kyxa::SceneDiffractionEdge> edges(2);
  edges[0].sideACount = 1;
  edges[1].listStart = 1;
  edges[1].sideACount = 1;
  std::vector<std::uint32_t> neighbours = {1, 0};
  // Default settings name no search routine, and the links then stay as they are.
  DiffractionGraph::pruneRedundantLinks(edges, neighbours, {});
  EXPECT_EQ(neighbours, (std::vector<std::uint32_t>{1, 0}));
}

}  // namespace
