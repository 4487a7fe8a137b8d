#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometric/bvh.h"
#include "geometric/diffraction_edges.h"
#include "platform/random.h"
#include "platform/thread_pool.h"

namespace kyxa {

// Links each diffraction edge to the edges it reaches by straight, unblocked
// rays. The scene tracer is a triangle hierarchy over the scene's mesh; the edge
// query one over the diffraction mesh, whose triangle t stands for edge t / 2.
class DiffractionGraph {
 public:
  float lengthStep = 1.0f;      // edge length per ray unit
  float angleStep = 10.0f;      // degrees of opening angle per ray unit
  float spreadAngle = 0.0f;     // degrees; half of it bounds how far rays lean along the edge
  float surfaceOffset = 1e-3f;  // ray origins and next edge queries start this far off
  float planeTolerance = 0.0f;
  std::uint64_t minimumRays = 1;  // per side
  std::uint64_t maximumRays = 1;  // per side
  std::uint64_t pointRays = 1;
  std::uint64_t hitsPerRay = 1;
  std::uint64_t neighbourLimit = 1;  // a point edge or side stops once it has more
  std::uint32_t indexOffset = 0;     // added to every edge index the edge query reports
  ThreadPool* pool = nullptr;
  std::uint64_t jobCount = 0;  // 0: the pool's thread count; 1: inline

  // The settings that link a mesh's or a scene's edges, lengths in scene units
  // from the unit scale (metres per unit; 0 counts as 1); jobs on the pool when
  // it has threads.
  static DiffractionGraph sceneSettings(float unitScale, ThreadPool& workers);

  struct Range {
    std::uint32_t first, end;
  };
  // The edge ranges of the jobs a build of edgeCount edges runs: one range when it
  // runs inline.
  std::vector<Range> planJobs(std::size_t edgeCount) const;

  // Fills every edge's list start and side counts and the neighbour array. False
  // when memory is short.
  bool build(const BVH& tracer, const BVH& edgeQuery, std::vector<DiffractionEdge>& edges,
             std::vector<std::uint32_t>& neighbours) const;

  // The shortest edge path between two points that starts at one edge and ends at
  // another; true with its length when there is one.
  using PathSearch = bool (*)(void* user, const std::vector<SceneDiffractionEdge>& edges,
                              const std::vector<std::uint32_t>& neighbours, std::uint32_t startEdge,
                              std::uint32_t endEdge, const float startPoint[4], const float endPoint[4],
                              float& length);
  struct PruneSettings {
    float ratioThreshold = 0.0f;
    float minimumDetour = 0.0f;
    PathSearch search = nullptr;  // none: no detour is ever found, so every link stays
    void* user = nullptr;
  };
  // Drops each link that a path through other edges covers nearly as cheaply, then
  // rewrites the runs contiguously, each sorted.
  static void pruneRedundantLinks(std::vector<SceneDiffractionEdge>& edges, std::vector<std::uint32_t>& neighbours,
                                  const PruneSettings& settings);

  static bool edgeSeesPoint(const BVH& tracer, const float point[4], const DiffractionEdge& edge, float offset);
  static bool edgesFaceEachOther(const DiffractionEdge& edge, const DiffractionEdge& other, float tolerance);

  class DiffractionGraphJob;
};

class DiffractionGraph::DiffractionGraphJob final : public ThreadPool::Job {
 public:
  DiffractionGraphJob(const DiffractionGraph& graph, const BVH& tracer, const BVH& edgeQuery,
                      std::vector<DiffractionEdge>& edges, Range range)
      : graph_(graph), tracer_(tracer), edgeQuery_(edgeQuery), edges_(edges), range_(range) {
    priority = 1.0f;
  }
  void run() override;
  const std::vector<std::uint32_t>& neighbours() const { return neighbours_; }
  bool failed() const { return failed_; }

 private:
  void linkPointEdge(DiffractionEdge& edge, Random& random);
  void linkLineEdge(std::uint32_t index, Random& random);
  // Traces one ray and follows it through the edge query, appending the edges it
  // may link to; answers how many it appended. self is all ones for a point edge.
  std::uint32_t followRay(std::uint32_t self, kyxAudioRayData& ray, std::size_t listStart);

  const DiffractionGraph& graph_;
  const BVH& tracer_;
  const BVH& edgeQuery_;
  std::vector<DiffractionEdge>& edges_;
  Range range_;
  std::vector<std::uint32_t> neighbours_;
  bool failed_ = false;
};

}  // namespace kyxa
