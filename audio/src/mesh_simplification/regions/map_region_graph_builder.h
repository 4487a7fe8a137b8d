#pragma once

#include <cstdint>
#include <vector>

#include "geometric/bvh.h"
#include "mesh_simplification/regions/scene_rays.h"
#include "mesh_simplification/regions/map_region.h"
#include "platform/thread_pool.h"

namespace kyxa::math {

// Links the regions that hear each other: for each region the nearby regions that
// a direct ray or enough random two-segment paths reach. Each job seeds its own
// generator from the same seed, so the lists depend on the split into jobs.
class MapRegionGraphBuilder {
 public:
  struct Parameters {
    ThreadPool* threadPool = nullptr;
    std::uint64_t threadCount = 0;
    std::int32_t maxNeighbours = -1;  // compared as unsigned: -1 is no limit
    std::uint64_t seed = 42;
    std::uint64_t rayCount = 100;
    std::uint64_t requiredVisiblePaths = 1;
    float sampleRayLength = 15.0f;
    float rayOffset = 1e-5f;
    float margin = 1.0f;
    float verticalReach = 0.0f;
    float down[3] = {0, -1, 0};
    bool sampleVisibility = true;
    bool includeSelf = true;
    bool makeSymmetric = true;
  };

  static void build(const Parameters& parameters, const SceneGeometry& scene, MapRegionGraph& graph);
  // The lists of regions [first, first + count), appended to out with each
  // region's firstNeighbour relative to out's start.
  static void buildRange(const Parameters& parameters, const SceneGeometry& scene, const BVH& regionTree,
                         MapRegionGraph& graph, std::uint32_t first, std::uint32_t count,
                         std::vector<std::uint32_t>& out);
};

}  // namespace kyxa::math
