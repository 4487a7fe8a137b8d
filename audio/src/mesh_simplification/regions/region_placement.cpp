/*
 * Turns a computation's parameters into settings in scene units and runs the placement stages in
 * order. Candidate boxes are generated or taken from given points, then estimated, sorted, linked
 * and pruned. Steps that remove or reorder regions come before the linking, because links are
 * stored as indices. A cancelled run returns at once and leaves the graph as the last stage left
 * it.
 */
#include "mesh_simplification/regions/region_placement.h"

#include <algorithm>

namespace kyxa::math {

RegionPlacementSettings placementSettings(const kyxAudioSceneIRParameters& parameters, float sceneUnitScale,
                                          const float rotation[3][4], ThreadPool* pool) {
  // Scene units per metre: a scale of 0.01 gives 100, so a 2 metre setting becomes 200.
  const float u = sceneUnitScale > 0 ? 1.0f / sceneUnitScale : 1.0f;
  RegionPlacementSettings out;
  MapRegionGenerator::Parameters& g = out.generator;
  g.minRegionSize = std::max(0.05f, parameters.minRegionSize) * u;
  g.maxRegionSize = g.maxGrowSize = std::max(g.minRegionSize, parameters.maxRegionSize * u);
  g.maxDepth = 150;
  const float* d = parameters.gravity;
  Vec4 down{0, 0, 0, 0};
  // Adds up the rotation's rows weighted by the gravity components and ignores the fourth column.
  // If nothing remains, -y serves as down.
  for (int r = 0; r < 3; ++r) down = down + Vec4{rotation[r][0], rotation[r][1], rotation[r][2], 0} * d[r];
  down = unit(down);
  if (dot(down, down) == 0) down = {0, -1, 0, 0};
  g.down[0] = down.x;
  g.down[1] = down.y;
  g.down[2] = down.z;
  g.minFloorClearance = u;
  g.maxFloorDistance = parameters.maxFloorDistance * u;
  g.listenerHeight = parameters.probeHeight * u;
  g.growBoxes = true;
  g.placeOnFloor = parameters.flags & 2u;
  g.subdivisionMode = 1;

  ThreadPool* workers = pool && pool->getThreadCount() > 1 ? pool : nullptr;
  // These initialisers go by position, so reordering the fields of either Parameters struct would
  // silently change the settings.
  out.estimator = {workers, 0, 42, 200, 1, 1.5f * g.maxRegionSize, 1e-5f * u, 3.0f};
  out.merger = {1e-5f * u, 0.75f, g.maxRegionSize, true, false};
  out.minVolume = g.minRegionSize * g.minRegionSize * g.minRegionSize;
  out.minSide = g.minRegionSize;
  MapRegionGraphBuilder::Parameters& b = out.graph;
  b.threadPool = workers;
  b.threadCount = 0;
  b.maxNeighbours = -1;
  b.seed = 42;
  b.rayCount = 100;
  b.requiredVisiblePaths = 1;
  b.sampleRayLength = 1.5f * g.maxRegionSize;
  b.rayOffset = 1e-5f * u;
  b.margin = u;
  std::copy_n(g.down, 3, b.down);
  b.verticalReach = g.placeOnFloor ? 0.0f : 1000.0f * u;
  b.sampleVisibility = b.includeSelf = b.makeSymmetric = true;
  out.detourRatio = 0.9f;
  return out;
}

bool placeRegions(const RegionPlacementSettings& settings, const SceneGeometry& scene, const float* points,
                  std::uint32_t pointCount, MapRegionGraph& graph, const PlacementProgress& progress) {
  std::vector<MapRegionBox> boxes;
  if (points) {
    boxes.resize(pointCount);
    for (std::uint32_t i = 0; i < pointCount; ++i) {
      const Vec4 p{points[3 * i], points[3 * i + 1], points[3 * i + 2], 0};
      // A point has no volume, so the small-region test would empty it; the merge and clean-up
      // below are therefore skipped for points.
      boxes[i] = {p, p, p};
    }
  } else {
    MapRegionGenerator::generate(settings.generator, scene, boxes);
  }
  if (boxes.empty() || !progress(0.1f)) return false;
  MapRegionEstimator::estimate(settings.estimator, scene, boxes, graph);
  if (!progress(0.3f)) return false;
  if (!points) {
    MapRegionMerger::merge(settings.merger, scene, graph);
    if (!progress(0.4f)) return false;
    graph.removeSmallRegions(settings.minVolume, settings.minSide);
    graph.removeEmptyRegions();
    if (!progress(0.5f)) return false;
  }
  graph.sortByMortonOrder();
  MapRegionGraphBuilder::build(settings.graph, scene, graph);
  if (!progress(0.7f)) return false;
  graph.pruneEdges(settings.detourRatio);
  if (!progress(0.8f)) return false;
  // Pruning clears the lengths when it drops a link, so they are computed last.
  graph.computeEdgeLengths();
  return true;
}

}  // namespace kyxa::math
