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

// Places and links the regions over the scene's triangle hierarchy: generated
// boxes when points is null, else one degenerate box per point (three floats
// each); estimation, for generated boxes the merge and clean-up, Morton order,
// the graph, its pruning and the edge lengths.
void placeRegions(const RegionPlacementSettings& settings, const SceneGeometry& scene, const float* points,
                  std::uint32_t pointCount, MapRegionGraph& graph);

}  // namespace kyxa::math
