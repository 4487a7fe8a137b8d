#pragma once

#include "geometric/bvh.h"
#include "mesh_simplification/regions/scene_rays.h"
#include "mesh_simplification/regions/map_region.h"

namespace kyxa::math {

// Merges regions that largely cover each other and see each other: the absorbing
// region takes the union box, the absorbed one turns empty.
class MapRegionMerger {
 public:
  struct Parameters {
    float rayOffset = 1e-5f;
    float minOverlap = 0.75f;
    float maxCenterDistance = 10.0f;
    bool testVisibility = true;
    bool moveCenters = false;
  };
  static void merge(const Parameters& parameters, const SceneGeometry& scene, MapRegionGraph& graph);
};

// A box hierarchy over the regions' boxes (closed boxes).
void buildRegionTree(const MapRegionGraph& graph, std::vector<BVH::Box>& boxes, BVH& tree);

}  // namespace kyxa::math
