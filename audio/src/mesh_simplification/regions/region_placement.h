#pragma once

#include <cstdint>

#include "QuenbyXRAudioRecords.h"
#include "mesh_simplification/regions/map_region_estimator.h"
#include "mesh_simplification/regions/map_region_generator.h"
#include "mesh_simplification/regions/map_region_graph_builder.h"
#include "mesh_simplification/regions/map_region_merger.h"

namespace kyxa::math {

// Every setting of a scene impulse-response set's region placement.
struct RegionPlacementSettings {
  MapRegionGenerator::Parameters generator;
  MapRegionEstimator::Parameters estimator;
  MapRegionMerger::Parameters merger;
  float minVolume = 1.0f, minSide = 1.0f;
  MapRegionGraphBuilder::Parameters graph;
  float detourRatio = 0.9f;
};

// The settings from a computation's parameters, the scene's unit scale (metres per
// scene unit; not positive counts as 1), the rows of the set's rotation (which turn
// the down direction) and the pool (used when it has more than one thread).
RegionPlacementSettings placementSettings(const kyxAudioSceneIRParameters& parameters, float sceneUnitScale,
                                          const float rotation[3][4], ThreadPool* pool);

// Told how far the placement got; answering false cancels it.
struct PlacementProgress {
  void* user = nullptr;
  bool (*report)(void* user, float progress) = nullptr;
  bool operator()(float progress) const { return !report || report(user, progress); }
};

// Places and links the regions over the scene's geometry: generated boxes when
// points is null, else one degenerate box per point (three floats each);
// estimation, for generated boxes the merge and clean-up, Morton order, the graph,
// its pruning and the edge lengths. Progress is told 0.1 after the candidates,
// 0.3 after the estimation, for generated boxes 0.4 after the merge and 0.5 after
// the clean-up, 0.7 after the graph and 0.8 after the pruning. False without a
// candidate box (nothing told then) or when cancelled.
bool placeRegions(const RegionPlacementSettings& settings, const SceneGeometry& scene, const float* points,
                  std::uint32_t pointCount, MapRegionGraph& graph, const PlacementProgress& progress = {});

}  // namespace kyxa::math
