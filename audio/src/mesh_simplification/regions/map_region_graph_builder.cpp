/*
 * Finds each region's neighbours by collecting the regions whose boxes meet its widened box and
 * keeping those reached by random two-segment paths or by a direct ray. The work runs on the
 * calling thread or is split into jobs over consecutive index ranges. A job fills its own list and
 * writes only the slot and count of its own regions, while centres and boxes are just read. The
 * lists are joined in region order after all jobs end, and only then can missing back links be
 * added.
 */
#include "mesh_simplification/regions/map_region_graph_builder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "mesh_simplification/regions/icosahedron.h"
#include "mesh_simplification/regions/map_region_estimator.h"
#include "mesh_simplification/regions/map_region_merger.h"
#include "mesh_simplification/regions/scene_rays.h"
#include "mesh_simplification/regions/visible_paths.h"

namespace kyxa::math {
namespace {

class BuildGraphJob final : public ThreadPool::Job {
 public:
  // The arguments are kept by reference, so they must outlive the job; build ensures this by
  // waiting for the group before it returns.
  BuildGraphJob(const MapRegionGraphBuilder::Parameters& parameters, const SceneGeometry& scene, const BVH& tree,
                MapRegionGraph& graph, std::uint32_t first, std::uint32_t count)
      : parameters_(parameters), scene_(scene), tree_(tree), graph_(graph), first_(first), count_(count) {
    priority = 1.0f;
  }
  void run() override { MapRegionGraphBuilder::buildRange(parameters_, scene_, tree_, graph_, first_, count_, list); }

  std::vector<std::uint32_t> list;
  std::uint32_t first() const { return first_; }
  std::uint32_t count() const { return count_; }

 private:
  const MapRegionGraphBuilder::Parameters& parameters_;
  const SceneGeometry& scene_;
  const BVH& tree_;
  MapRegionGraph& graph_;
  std::uint32_t first_, count_;
};

}  // namespace

// Counts paths from a that run along a random ray to its first hit, or to the full segment length,
// and from there straight to b. It stops at the required count, so the result tells whether enough
// exist, not how many there are.
std::uint32_t countVisiblePaths(const SceneGeometry& scene, Vec4 a, Vec4 b, std::uint64_t rays, std::uint64_t required,
                                float segmentLength, float rayOffset, Random& random) {
  std::uint32_t count = 0;
  for (std::uint64_t k = 0; k < rays; ++k) {
    const Vec4 d = sampleIcosahedronDirection(std::uint32_t(k % 20), random);
    SceneRayHit hit;
    const bool hitSomething = castNearest(scene, a, d, rayOffset, segmentLength, hit);
    const Vec4 end = a + d * (hitSomething ? hit.distance : segmentLength);
    if (hitSomething) {
      Vec4 n = unit(hit.normal);
      // The normal is turned to face the ray's origin side. For a ray going down onto a floor it
      // points up, so a b below the floor gives a negative product and is rejected without a
      // second ray.
      if (dot(n, d) > 0) n = -n;
      if (dot(b - end, n) < 0) continue;
    }
    if (segmentIsFree(scene, b, end, rayOffset) && ++count >= required) return count;
  }
  return count;
}

void MapRegionGraphBuilder::buildRange(const Parameters& p, const SceneGeometry& scene, const BVH& tree, MapRegionGraph& graph,
                                       std::uint32_t first, std::uint32_t count, std::vector<std::uint32_t>& out) {
  Random random = seededRandom(p.seed);
  const std::uint64_t rays = std::max<std::uint64_t>(p.rayCount, 1);
  // Keeps the demand reachable: 500 required paths with 100 rays become 100. The lower bound of 1
  // also matters below, where a count of 0 must not pass as enough.
  const std::uint64_t required = std::clamp<std::uint64_t>(p.requiredVisiblePaths, 1, rays);
  const bool randomPaths = p.sampleVisibility && rays > 1;
  const float segment = std::max(p.sampleRayLength, 0.0f), offset = std::max(p.rayOffset, 0.0f);
  const float margin = std::fabs(p.margin), reach = std::fabs(p.verticalReach);
  // Widens the box on both sides of each axis. Down (0, -1, 0), reach 1000 and margin 1 give 1,
  // 1001 and 1.
  const Vec4 widen{std::fabs(p.down[0]) * reach + margin, std::fabs(p.down[1]) * reach + margin,
                   std::fabs(p.down[2]) * reach + margin, 0};
  const std::uint32_t limit = std::uint32_t(p.maxNeighbours);
  std::vector<std::uint32_t> found;
  auto& regions = graph.regions;
  for (std::uint32_t i = first; i < first + count; ++i) {
    if (isEmpty(regions[i])) continue;
    const Vec4 ci = vec(regions[i].centre);
    found.clear();
    if (tree.built())
      tree.collectOverlaps(boxOf(vec(regions[i].minimum) - widen, vec(regions[i].maximum) + widen), found);
    const std::uint32_t start = std::uint32_t(out.size());
    if (p.includeSelf) out.push_back(i);
    // The self link lies before this mark, so it is neither sorted nor counted: a limit of 4
    // allows 5 entries with it.
    const std::uint32_t others = std::uint32_t(out.size());
    for (std::uint32_t j : found) {
      if (j == i || isEmpty(regions[j])) continue;
      const Vec4 cj = vec(regions[j].centre);
      const std::uint32_t visible =
          randomPaths ? countVisiblePaths(scene, ci, cj, rays, required, segment, offset, random) : 0;
      // The direct ray is cast only if the random paths fell short or were not tried.
      if (visible >= required || segmentIsFree(scene, ci, cj, offset)) out.push_back(j);
    }
    auto distance2 = [&](std::uint32_t r) {
      const Vec4 d = vec(regions[r].centre) - ci;
      return dot(d, d);
    };
    // Over the limit, the nearest centres win; the list then goes back to index order.
    if (out.size() - others > limit) {
      std::sort(out.begin() + others, out.end(),
                [&](std::uint32_t a, std::uint32_t b) { return distance2(a) < distance2(b); });
      out.resize(others + limit);
    }
    std::sort(out.begin() + others, out.end());
    regions[i].firstNeighbour = start;
    regions[i].neighbourCount = std::uint32_t(out.size()) - start;
  }
}

void MapRegionGraphBuilder::build(const Parameters& p, const SceneGeometry& scene, MapRegionGraph& graph) {
  std::vector<BVH::Box> treeBoxes;
  BVH tree;
  buildRegionTree(graph, treeBoxes, tree);
  const std::uint32_t n = std::uint32_t(graph.regions.size());
  const std::uint32_t chunk = jobChunk(p.threadPool, p.threadCount, n);
  // buildRange appends, so old entries would shift every slot in the single-threaded case.
  graph.neighbours.clear();
  if (!chunk) {
    buildRange(p, scene, tree, graph, 0, n, graph.neighbours);
  } else {
    std::vector<std::unique_ptr<BuildGraphJob>> jobs;
    JobGroup group;
    for (std::uint32_t first = 0; first < n; first += chunk) {
      jobs.push_back(std::make_unique<BuildGraphJob>(p, scene, tree, graph, first, std::min(chunk, n - first)));
      jobs.back()->group = &group;
      p.threadPool->addJob(jobs.back().get());
    }
    group.wait();
    // Slots are relative to each job's list. If the first job produced 7 entries, slot 3 of the
    // second becomes 10. Empty regions were never given a slot and are left alone.
    for (const auto& job : jobs) {
      const std::uint32_t base = std::uint32_t(graph.neighbours.size());
      graph.neighbours.insert(graph.neighbours.end(), job->list.begin(), job->list.end());
      for (std::uint32_t i = job->first(); i < job->first() + job->count(); ++i)
        if (!isEmpty(graph.regions[i])) graph.regions[i].firstNeighbour += base;
    }
  }
  if (p.makeSymmetric) graph.makeSymmetric();
}

}  // namespace kyxa::math
