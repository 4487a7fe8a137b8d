/*
 * Exercises the steps that turn triangle geometry into a graph of box regions, and the search over
 * that graph. Placement and box estimation run over a mesh of two rooms, while merging, neighbour
 * choice, pruning, search and the path cache use small hand-made regions whose results can be
 * worked out on paper. A region's neighbours are a run in one shared array, and the edge lengths
 * must be recomputed after links change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometric/diffraction_edges.h"
#include "mesh_simplification/morton.h"
#include "mesh_simplification/regions/fringe_search.h"
#include "mesh_simplification/regions/point_pair_path_cache.h"
#include "mesh_simplification/regions/region_placement.h"
#include "mesh_simplification/regions/scene_rays.h"
#include "support/test_geometry.h"

using namespace kyxa::math;

namespace {

struct Scene {
  kyxa::TriangleQuery query;
  explicit Scene(const TestMesh& mesh) {
    query.build(mesh.positions.data(), mesh.vertexCount(), mesh.triangles.data(), mesh.triangleCount());
  }
  SceneGeometry tree() const { return sceneGeometryOf(query.tree); }
};

kyxAudioSceneIRParameters defaultParameters() {
  kyxAudioSceneIRParameters p{};
  p.size = sizeof p;
  p.maxReflections = 6;
  p.flags = 10;
  p.minRegionSize = 1.0f;
  p.maxRegionSize = 10.0f;
  p.probeHeight = 1.5f;
  p.maxFloorDistance = 3.0f;
  p.gravity[1] = -1.0f;
  return p;
}

constexpr float kIdentity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

// The box is a cube of side 2 x half around the centre: half = 1 gives a volume of 8, which the
// small-region check relies on. The neighbour run stays zero until a caller or a builder fills it.
MapRegion regionAt(float x, float y, float z, float half = 0.1f) {
  MapRegion r{};
  store({x - half, y - half, z - half, 0}, r.minimum);
  store({x + half, y + half, z + half, 0}, r.maximum);
  store({x, y, z, 0}, r.centre);
  return r;
}

// A graph over the given centres with the given lists (each starting with the
// region itself) and current edge lengths.
MapRegionGraph graphOf(const std::vector<Vec4>& centres, const std::vector<std::vector<std::uint32_t>>& lists) {
  MapRegionGraph graph;
  for (const Vec4& c : centres) graph.regions.push_back(regionAt(c.x, c.y, c.z));
  // Runs are laid end to end in list order, so each starts at the size the array has before its
  // insertion: lists of 2, 3 and 2 entries start at 0, 2 and 5.
  for (std::uint32_t r = 0; r < lists.size(); ++r) {
    graph.regions[r].firstNeighbour = std::uint32_t(graph.neighbours.size());
    graph.regions[r].neighbourCount = std::uint32_t(lists[r].size());
    graph.neighbours.insert(graph.neighbours.end(), lists[r].begin(), lists[r].end());
  }
  // Lengths are computed last because they belong to the finished neighbour array; the search
  // refuses a graph whose lengths are out of step with it.
  graph.computeEdgeLengths();
  return graph;
}

std::vector<std::uint32_t> listOf(const MapRegionGraph& graph, std::uint32_t r) {
  const MapRegion& region = graph.regions[r];
  return {graph.neighbours.begin() + region.firstNeighbour,
          graph.neighbours.begin() + region.firstNeighbour + region.neighbourCount};
}

bool lists(const MapRegionGraph& graph, std::uint32_t r, std::uint32_t other) {
  const auto l = listOf(graph, r);
  return std::find(l.begin(), l.end(), other) != l.end();
}

// The shared wall stands at x = 0. Centres from -0.1 to 0.1 belong to neither room and give -1, so
// callers must test for it before indexing by room.
int roomOf(const MapRegion& r) { return r.centre[0] < -0.1f ? 0 : (r.centre[0] > 0.1f ? 1 : -1); }

}  // namespace

TEST(MapRegionGenerator, NoGeometryOrAFlatSceneGivesNoBoxes) {
  MapRegionGenerator::BoxList boxes;
  const SceneGeometry empty;
  MapRegionGenerator::generate({}, empty, boxes);
  EXPECT_TRUE(boxes.empty());
  Scene flat(flatFloor(4, 2));
  MapRegionGenerator::generate({}, flat.tree(), boxes);
  EXPECT_TRUE(boxes.empty());
}

TEST(RegionPlacement, TwoRoomsGetRegionsAboveTheirFloorsInMortonOrder) {
  Scene scene(twoRoomsWithDoor());
  const RegionPlacementSettings settings = placementSettings(defaultParameters(), 1.0f, kIdentity, nullptr);
  MapRegionGraph graph;
  ASSERT_TRUE(placeRegions(settings, scene.tree(), nullptr, 0, graph));
  int inRoom[2] = {0, 0};
  std::vector<Vec4> centres;
  for (const MapRegion& r : graph.regions) {
    // Centres are gathered before the filter below, because the order check covers the whole
    // graph, including any region outside the rooms.
    centres.push_back(vec(r.centre));
    const bool inside = r.centre[1] > 0 && r.centre[1] < 3 && std::fabs(r.centre[2]) < 2;
    if (!inside || roomOf(r) < 0) continue;
    ++inRoom[roomOf(r)];
    // Over the floor, between the clearance and the floor distance.
    EXPECT_GE(r.centre[1], 1.0f);
    EXPECT_LE(r.centre[1], 3.0f);
  }
  EXPECT_GT(inRoom[0], 0);
  EXPECT_GT(inRoom[1], 0);
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
  mortonOrder(centres.data(), std::uint32_t(centres.size()), true, order);
  // Each pair carries a region's number as its second part, so a sorted sequence of 0, 1, 2 and so
  // on means the regions were already stored in Morton order.
  for (std::uint32_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i].second, i);

  // Every list starts with its region; links are symmetric; lengths are current.
  EXPECT_TRUE(graph.lengthsCurrent());
  for (std::uint32_t r = 0; r < graph.regions.size(); ++r) {
    const auto l = listOf(graph, r);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], r);
    EXPECT_TRUE(std::is_sorted(l.begin() + 1, l.end()));
    for (std::uint32_t other : l) EXPECT_TRUE(lists(graph, other, r));
  }
}

// Runs the same placement with the door open and shut. Shut, no link may join the rooms and the
// search must fail; open, some link must pass the opening and a path must exist.
TEST(RegionPlacement, RoomsAreLinkedThroughTheDoorOnly) {
  const RegionPlacementSettings settings = placementSettings(defaultParameters(), 1.0f, kIdentity, nullptr);
  for (bool closed : {false, true}) {
    Scene scene(twoRoomsWithDoor(closed));
    MapRegionGraph graph;
    ASSERT_TRUE(placeRegions(settings, scene.tree(), nullptr, 0, graph));
    std::uint32_t a = FringeSearch::kNone, b = FringeSearch::kNone, crossing = 0, throughDoor = 0;
    for (std::uint32_t r = 0; r < graph.regions.size(); ++r) {
      const MapRegion& region = graph.regions[r];
      if (region.centre[1] <= 0 || region.centre[1] >= 3 || std::fabs(region.centre[2]) >= 2) continue;
      if (roomOf(region) == 0 && a == FringeSearch::kNone) a = r;
      if (roomOf(region) == 1 && b == FringeSearch::kNone) b = r;
      for (std::uint32_t other : listOf(graph, r)) {
        // Links are listed from both ends, so counting only those from room 0 to room 1 takes each
        // once.
        if (roomOf(region) != 0 || roomOf(graph.regions[other]) != 1) continue;
        ++crossing;
        const Vec4 p = vec(region.centre), q = vec(graph.regions[other].centre);
        // Solves the link for x = 0: from x = -2 to x = 3 the fraction is 2 / 5. The divisor
        // exceeds 0.2, since roomOf puts the ends beyond -0.1 and 0.1.
        const Vec4 at = p + (q - p) * (-p.x / (q.x - p.x));  // where the link meets the shared wall
        if (std::fabs(at.z) < 0.5f && at.y < 2.0f && at.y > 0.0f) ++throughDoor;
      }
    }
    ASSERT_NE(a, FringeSearch::kNone);
    ASSERT_NE(b, FringeSearch::kNone);
    FringeSearch search;
    FringeSearch::Workspace workspace;
    RegionPath path;
    EXPECT_EQ(search.findPath(graph, a, b, path, workspace), !closed) << closed;
    if (closed) {
      EXPECT_EQ(crossing, 0u);
      EXPECT_TRUE(path.empty());
      continue;
    }
    EXPECT_GT(crossing, 0u);
    EXPECT_GT(throughDoor, 0u);
    ASSERT_FALSE(path.empty());
    // A step holds the region it leaves and the one it enters, so the start shows up as the first
    // step's previous and the goal as the last step's region.
    EXPECT_EQ(path[0].previous, a);
    EXPECT_EQ(path[path.size() - 1].region, b);
    for (std::uint32_t i = 0; i < path.size(); ++i) {
      EXPECT_TRUE(lists(graph, path[i].previous, path[i].region));
      // The slot indexes the shared neighbour array itself, not a position within the run.
      EXPECT_EQ(graph.neighbours[path[i].slot], path[i].region);
    }
  }
}

TEST(RegionPlacement, CustomPointsKeepOneRegionEachAroundThePoint) {
  Scene scene(twoRoomsWithDoor());
  const RegionPlacementSettings settings = placementSettings(defaultParameters(), 1.0f, kIdentity, nullptr);
  const float points[] = {-2, 1.5f, 0, 2, 1.5f, 0, 2.5f, 1.5f, 1};
  MapRegionGraph graph;
  ASSERT_TRUE(placeRegions(settings, scene.tree(), points, 3, graph));
  ASSERT_EQ(graph.regions.size(), 3u);
  for (const MapRegion& r : graph.regions) {
    EXPECT_FLOAT_EQ(r.centre[1], 1.5f);  // the given point stays the probe
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(r.minimum[a], r.centre[a]);
      EXPECT_GE(r.maximum[a], r.centre[a]);
    }
    EXPECT_GT(r.maximum[0] - r.minimum[0], 1.0f);  // grown into the free space around the point
    EXPECT_GE(r.minimum[1], -0.01f);             // not through the floor
  }
}

TEST(MapRegionEstimator, SameSplitGivesSameRegionsAndAnEmptyListNone) {
  Scene scene(twoRoomsWithDoor());
  std::vector<MapRegionBox> boxes;
  // Each box starts as a single point, all three of its vectors equal, so any extent in the result
  // comes from the estimator.
  for (float x : {-3.0f, -2.0f, 2.0f, 3.0f}) boxes.push_back({{x, 1.5f, 0, 0}, {x, 1.5f, 0, 0}, {x, 1.5f, 0, 0}});
  MapRegionEstimator::Parameters p;
  MapRegionGraph first, second;
  MapRegionEstimator::estimate(p, scene.tree(), boxes, first);
  MapRegionEstimator::estimate(p, scene.tree(), boxes, second);
  ASSERT_EQ(first.regions.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    for (int a = 0; a < 4; ++a) {
      EXPECT_EQ(first.regions[i].minimum[a], second.regions[i].minimum[a]);
      EXPECT_EQ(first.regions[i].maximum[a], second.regions[i].maximum[a]);
    }
    // Grown, but bounded by the farthest walls the rays reach.
    EXPECT_GE(first.regions[i].minimum[0], -4.2f - 1e-3f);
    EXPECT_LE(first.regions[i].maximum[0], 4.2f + 1e-3f);
    EXPECT_GE(first.regions[i].minimum[1], -1e-3f);
    EXPECT_LE(first.regions[i].maximum[1], 3.0f + 1e-3f);
    EXPECT_LT(first.regions[i].minimum[2], -0.5f);
    EXPECT_GT(first.regions[i].maximum[2], 0.5f);
  }
  // Fewer than 20 samples count as 20; jobs of one split give one answer.
  MapRegionEstimator::Parameters few = p;
  few.sampleCount = 5;
  p.sampleCount = 20;
  MapRegionEstimator::estimate(few, scene.tree(), boxes, first);
  MapRegionEstimator::estimate(p, scene.tree(), boxes, second);
  EXPECT_EQ(std::memcmp(first.regions.data(), second.regions.data(), 4 * sizeof(MapRegion)), 0);
  kyxa::ThreadPool pool("test");
  pool.setThreadCount(2, false);
  pool.start();
  p.threadPool = &pool;
  // Two pooled runs are compared with each other, not with the result without a pool, since only
  // an equal split of the work is held to give equal regions.
  MapRegionEstimator::estimate(p, scene.tree(), boxes, first);
  MapRegionEstimator::estimate(p, scene.tree(), boxes, second);
  EXPECT_EQ(std::memcmp(first.regions.data(), second.regions.data(), 4 * sizeof(MapRegion)), 0);
  pool.stop();
  // The graph still holds four regions here, so an empty box list has to clear it rather than
  // leave it alone.
  MapRegionEstimator::estimate(p, scene.tree(), {}, first);
  EXPECT_TRUE(first.regions.empty());
}

TEST(MapRegionMerger, AbsorbsOverlappingVisibleRegionsWithinTheCentreDistance) {
  const SceneGeometry empty;
  MapRegionGraph graph;
  graph.regions = {regionAt(0, 0, 0, 1), regionAt(0, 0, 0, 1), regionAt(0.2f, 0, 0, 1), regionAt(5, 0, 0, 1)};
  MapRegionMerger::Parameters p;
  // The centre distance decides between regions 0 and 2: their boxes overlap, but 0.2 exceeds 0.1.
  // Region 3 spans x from 4 to 6 and touches none of the others.
  p.maxCenterDistance = 0.1f;
  MapRegionMerger::merge(p, empty, graph);
  // An absorbed region is only marked empty and keeps its slot, so the indices stay valid until
  // removeEmptyRegions closes the gaps.
  EXPECT_FALSE(isEmpty(graph.regions[0]));
  EXPECT_TRUE(isEmpty(graph.regions[1]));   // identical: absorbed by the first
  EXPECT_FALSE(isEmpty(graph.regions[2]));  // overlapping but its centre is too far
  EXPECT_FALSE(isEmpty(graph.regions[3]));
  graph.removeEmptyRegions();
  ASSERT_EQ(graph.regions.size(), 3u);
  EXPECT_FLOAT_EQ(graph.regions[1].centre[0], 0.2f);  // order kept
  graph.removeSmallRegions(8.5f, 0);
  graph.removeEmptyRegions();
  EXPECT_TRUE(graph.regions.empty());  // each 8 in volume
}

TEST(MapRegionGraphBuilder, KeepsTheNearestNeighboursListedByIndex) {
  const SceneGeometry empty;
  MapRegionGraph graph;
  for (float x : {0.0f, 3.0f, 1.0f, 4.0f, 2.0f, 0.5f}) graph.regions.push_back(regionAt(x, 0, 0, 0.1f));
  MapRegionGraphBuilder::Parameters p;
  p.margin = 10;
  p.maxNeighbours = 2;
  p.makeSymmetric = false;
  MapRegionGraphBuilder::build(p, empty, graph);
  EXPECT_EQ(listOf(graph, 0), (std::vector<std::uint32_t>{0, 2, 5}));  // nearest: 0.5 (5) and 1.0 (2)
  // Here -1 lifts the limit, so region 3 links to all five others. The second build has to replace
  // the runs of the first.
  p.maxNeighbours = -1;
  p.makeSymmetric = true;
  MapRegionGraphBuilder::build(p, empty, graph);
  EXPECT_EQ(listOf(graph, 3), (std::vector<std::uint32_t>{3, 0, 1, 2, 4, 5}));
}

TEST(MapRegionGraph, PruningDropsStraightDetoursAndKeepsTheRest) {
  // a, b, c in a row: a -> c has the detour a -> b -> c of the same length.
  MapRegionGraph row = graphOf({{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}}, {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}});
  // The direct length over the detour's is 2 / 2 = 1 for a to c, above 0.9, and 1.414 / 2 = 0.71
  // at the corner, below it. Both directions of the link go, so the graph stays symmetric.
  row.pruneEdges(0.9f);
  EXPECT_EQ(listOf(row, 0), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(listOf(row, 1), (std::vector<std::uint32_t>{1, 0, 2}));
  EXPECT_EQ(listOf(row, 2), (std::vector<std::uint32_t>{2, 1}));
  // Removing links leaves the lengths stale, and they must be recomputed before a search; a pass
  // that removes nothing, as with the corner, leaves them current.
  EXPECT_FALSE(row.lengthsCurrent());
  row.computeEdgeLengths();
  EXPECT_TRUE(row.lengthsCurrent());
  // A right-angled detour is 41 % longer: every entry stays; a lone link stays.
  MapRegionGraph corner =
      graphOf({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {5, 5, 5, 0}}, {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {3}});
  corner.pruneEdges(0.9f);
  EXPECT_EQ(listOf(corner, 0), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(listOf(corner, 3), (std::vector<std::uint32_t>{3}));
  EXPECT_TRUE(corner.lengthsCurrent());
}

TEST(FringeSearch, AnswersTheEdgeCases) {
  const std::vector<Vec4> centres = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {9, 0, 0, 0}};
  MapRegionGraph graph = graphOf(centres, {{0, 1}, {1, 0, 2}, {2, 1}, {3}});
  FringeSearch search;
  FringeSearch::Workspace workspace;
  RegionPath path;
  // An equal start and goal succeed with no steps, so callers must look at the return value, not
  // at an empty path, to tell success from failure.
  EXPECT_TRUE(search.findPath(graph, 1, 1, path, workspace));
  EXPECT_TRUE(path.empty());
  ASSERT_TRUE(search.findPath(graph, 0, 2, path, workspace));
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0].previous, 0u);
  EXPECT_EQ(path[0].region, 1u);
  EXPECT_EQ(path[1].region, 2u);
  EXPECT_FLOAT_EQ(path.length(graph), 2.0f);
  EXPECT_FALSE(search.findPath(graph, 0, 3, path, workspace));  // not connected
  EXPECT_FALSE(search.findPath(graph, 0, 4, path, workspace));  // beyond the regions
  FringeSearch costly;
  // Each limit is set to 0 on its own search: the path from 0 to 2 found above now fails on cost,
  // and even a direct neighbour fails on expansions.
  costly.maxPathCost = 0;
  EXPECT_FALSE(costly.findPath(graph, 0, 2, path, workspace));
  FringeSearch limited;
  limited.maxExpansions = 0;
  EXPECT_FALSE(limited.findPath(graph, 0, 1, path, workspace));
  // A list whose first entry is not the region loses its first real neighbour.
  MapRegionGraph headless = graphOf(centres, {{1}, {1, 0}, {2}, {3}});
  EXPECT_FALSE(search.findPath(headless, 0, 1, path, workspace));
  graph.lengths.pop_back();  // stale lengths
  EXPECT_FALSE(search.findPath(graph, 0, 2, path, workspace));
}

TEST(PointPairPathCache, StoresLooksUpAndEvictsByStamp) {
  const std::vector<Vec4> centres = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}};
  MapRegionGraph graph = graphOf(centres, {{0, 1}, {1, 0, 2}, {2, 1}});
  FringeSearch search;
  FringeSearch::Workspace workspace;
  RegionPath path;
  ASSERT_TRUE(search.findPath(graph, 0, 2, path, workspace));
  kyxa::PointPairPathCache cache;
  ASSERT_NE(cache.storePath(0, 2, path, 1), nullptr);
  ASSERT_NE(cache.storeNoPath(0, 3, 1), nullptr);
  EXPECT_EQ(cache.lookup(2, 0, 1), nullptr);  // ordered pairs
  // A null result means the pair is unknown, while an entry with an empty path records a search
  // that found none and need not be repeated.
  kyxa::PointPairPathCache::Entry* none = cache.lookup(0, 3, 1);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->path.empty());  // a known absence of a path
  // A lookup stamps the entry it finds: this one moves from 1 to 5 and outlives the eviction
  // below, while the pair 0, 3 stays at 1 and goes, being older than 3.
  kyxa::PointPairPathCache::Entry* found = cache.lookup(0, 2, 5);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->path.size(), 2u);
  EXPECT_EQ(found->stamp, 5u);
  ASSERT_TRUE(cache.evictOlderThan(3));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.lookup(0, 3, 5), nullptr);
  EXPECT_NE(cache.storeNoPath(7, 8, 6), nullptr);
  EXPECT_EQ(cache.size(), 2u);
}
