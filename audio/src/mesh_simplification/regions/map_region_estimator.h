#pragma once

#include <cstdint>
#include <vector>

#include "geometric/bvh.h"
#include "mesh_simplification/regions/scene_rays.h"
#include "mesh_simplification/regions/map_region.h"
#include "platform/thread_pool.h"

namespace kyxa::math {

// Widens each candidate box into a region from the statistics of random rays cast
// from its centre, in jobs when a pool is given. Each job seeds its own generator
// from the same seed, so the regions depend on the split into jobs.
class MapRegionEstimator {
 public:
  struct Parameters {
    ThreadPool* threadPool = nullptr;
    std::uint64_t threadCount = 0;
    std::uint64_t seed = 42;
    std::uint64_t sampleCount = 200;
    std::uint64_t bounceCount = 1;
    float rayLength = 15.0f;
    float rayOffset = 1e-5f;
    float deviationScale = 3.0f;
  };
  // Per axis direction (-x, -y, -z, +x, +y, +z).
  struct DirectionStatistics {
    float weightedSum = 0, weightSum = 0, spread = 0, count = 0, maxDistance = -kLargestFloat;
    void add(float distance, float weight);
  };

  static void estimate(const Parameters& parameters, const SceneGeometry& scene, const std::vector<MapRegionBox>& boxes,
                       MapRegionGraph& graph);
  static void estimateRange(const Parameters& parameters, const SceneGeometry& scene, const MapRegionBox* boxes,
                            MapRegion* regions, std::uint32_t count);
  // The offsets lo and hi of the region box from its centre.
  static void extentFromStatistics(const DirectionStatistics (&statistics)[6], float k, Vec4& lo, Vec4& hi);

  class RegionEstimateJob final : public ThreadPool::Job {
   public:
    RegionEstimateJob(const Parameters& parameters, const SceneGeometry& scene, const MapRegionBox* boxes,
                      MapRegion* regions, std::uint32_t count);
    void run() override;

   private:
    const Parameters& parameters_;
    const SceneGeometry& scene_;
    const MapRegionBox* boxes_;
    MapRegion* regions_;
    std::uint32_t count_;
  };
};

// Job chunks of the settings' convention: none (run inline) without a pool or with
// thread count 1, else ceil(n / m) items for m jobs (the pool's count for 0).
std::uint32_t jobChunk(ThreadPool* pool, std::uint64_t threadCount, std::uint32_t n);

}  // namespace kyxa::math
