/*
 * Turns candidate boxes into regions by casting random rays from each box centre and gathering how
 * far they reach along the six axis directions. estimateRange does the work for a run of boxes:
 * each ray segment feeds DirectionStatistics, and extentFromStatistics turns those into offsets
 * from the centre. estimate calls it inline or splits the boxes among pool jobs, each writing its
 * own slice of graph.regions.
 */
#include "mesh_simplification/regions/map_region_estimator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "mesh_simplification/regions/icosahedron.h"
#include "mesh_simplification/regions/scene_rays.h"

namespace kyxa::math {
namespace {

float lane(Vec4 v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }
void setLane(Vec4& v, int a, float value) { (a == 0 ? v.x : (a == 1 ? v.y : v.z)) = value; }

// A cosine-weighted direction about the unit normal n.
Vec4 cosineDirection(Vec4 n, Random& random) {
  const float u1 = random.uniform(0, 1), u2 = random.uniform(0, 1);
  const float r = std::sqrt(u1), z = std::sqrt(1 - u1), phi = 2 * std::numbers::pi_v<float> * u2;
  // Both vectors are perpendicular to n, and the longer is taken because one of them can vanish:
  // for n = (1, 0, 0), a is zero and b is (0, 0, 1).
  const Vec4 a{0, n.z, -n.y, 0}, b{-n.z, 0, n.x, 0};
  const Vec4 t1 = unit(dot(a, a) > dot(b, b) ? a : b);
  const Vec4 t2 = unit(cross(n, t1));
  return t1 * (r * std::cos(phi)) + t2 * (r * std::sin(phi)) + n * z;
}

}  // namespace

std::uint32_t jobChunk(ThreadPool* pool, std::uint64_t threadCount, std::uint32_t n) {
  if (!pool || threadCount == 1 || n == 0) return 0;
  const std::uint64_t jobs = threadCount ? threadCount : pool->getThreadCount();
  if (jobs == 0) return 0;
  // Rounding up can leave fewer jobs than asked for: 10 items for 6 jobs give chunks of 2, hence 5
  // jobs.
  return std::uint32_t((n + jobs - 1) / jobs);
}

void MapRegionEstimator::DirectionStatistics::add(float d, float w) {
  const float n = count;
  // The mean of the earlier samples, so it must be read before the sums change. Adding distances 2
  // and 4 with weight 1 gives mean 2 at the second call and a spread of 1.
  const float mean = weightSum != 0 ? weightedSum / weightSum : 0.0f;
  weightedSum += w * d;
  weightSum += w;
  spread += (n / (n + 1) * (d - mean) * (d - mean) * w - spread) / (n + 1);
  count = n + 1;
  maxDistance = std::max(maxDistance, d);
}

void MapRegionEstimator::extentFromStatistics(const DirectionStatistics (&statistics)[6], float k, Vec4& lo,
                                              Vec4& hi) {
  lo = {};
  hi = {};
  for (int a = 0; a < 3; ++a) {
    for (int side = 0; side < 2; ++side) {
      const DirectionStatistics& s = statistics[side * 3 + a];
      // A direction without samples keeps offset 0, which also avoids dividing by zero; the region
      // then ends at the candidate box's own face on that side.
      if (s.weightSum == 0) continue;
      const float mean = s.weightedSum / s.weightSum, deviation = std::sqrt(s.spread / s.weightSum);
      // The offset never passes the largest distance recorded: mean 3, deviation 0.5 and k = 3
      // give 4.5, cut to 4 if no sample exceeded 4.
      if (side)
        setLane(hi, a, std::min(mean + k * deviation, s.maxDistance));
      else
        setLane(lo, a, std::max(-(mean + k * deviation), -s.maxDistance));
    }
  }
}

void MapRegionEstimator::estimateRange(const Parameters& p, const SceneGeometry& scene, const MapRegionBox* boxes,
                                       MapRegion* regions, std::uint32_t count) {
  Random random = seededRandom(p.seed);
  // At least one ray for each of the 20 faces; the default 200 samples give 10 per face.
  const std::uint64_t samples = std::max<std::uint64_t>(p.sampleCount, 20);
  const std::uint64_t segments = std::max<std::uint64_t>(p.bounceCount, 1);
  const float L = std::max(p.rayLength, 0.0f), e = std::max(p.rayOffset, 0.0f);
  const float k = std::max(p.deviationScale, 0.0f);
  for (std::uint32_t b = 0; b < count; ++b) {
    const Vec4 c = boxes[b].centre;
    DirectionStatistics statistics[6];
    for (std::uint64_t s = 0; s < samples; ++s) {
      Vec4 origin = c, direction = sampleIcosahedronDirection(std::uint32_t(s % 20), random);
      for (std::uint64_t segment = 0; segment < segments; ++segment) {
        SceneRayHit hit;
        const bool hitSomething = castNearest(scene, origin, direction, e, L, hit);
        const float l = hitSomething ? hit.distance : L;
        for (int a = 0; a < 3; ++a) {
          const float component = lane(direction, a), w = std::fabs(component);
          // w * l is the segment's reach along the axis. Direction (0.6, 0, -0.8) with l = 5 adds
          // 3 to +x and 4 to -z. A miss counts with the full ray length.
          if (w > 0.5f) statistics[(component > 0 ? 3 : 0) + a].add(w * l, w);
        }
        if (!hitSomething || segment + 1 == segments) break;
        Vec4 n = unit(hit.normal);
        // Turned against the incoming ray, so that the bounce leaves on the side the ray came
        // from, whichever way the surface is wound.
        if (dot(n, direction) > 0) n = -n;
        origin = origin + direction * l;
        direction = cosineDirection(n, random);
      }
    }
    Vec4 lo, hi;
    extentFromStatistics(statistics, k, lo, hi);
    MapRegion& r = regions[b];
    // Taking the outer of both bounds keeps the candidate box inside its region, however short the
    // rays were.
    store(minimum(c + lo, boxes[b].min), r.minimum);
    store(maximum(c + hi, boxes[b].max), r.maximum);
    store(c, r.centre);
    r.firstNeighbour = r.neighbourCount = r.userValue = 0;
  }
}

MapRegionEstimator::RegionEstimateJob::RegionEstimateJob(const Parameters& parameters, const SceneGeometry& scene,
                                                         const MapRegionBox* boxes, MapRegion* regions,
                                                         std::uint32_t count)
    : parameters_(parameters), scene_(scene), boxes_(boxes), regions_(regions), count_(count) {
  priority = 1.0f;
}

void MapRegionEstimator::RegionEstimateJob::run() { estimateRange(parameters_, scene_, boxes_, regions_, count_); }

void MapRegionEstimator::estimate(const Parameters& p, const SceneGeometry& scene, const std::vector<MapRegionBox>& boxes,
                                  MapRegionGraph& graph) {
  const std::uint32_t n = std::uint32_t(boxes.size());
  // Sized before any job starts, because the jobs keep raw pointers into this array.
  graph.regions.resize(n);
  const std::uint32_t chunk = jobChunk(p.threadPool, p.threadCount, n);
  if (!chunk) {
    estimateRange(p, scene, boxes.data(), graph.regions.data(), n);
    return;
  }
  std::vector<std::unique_ptr<RegionEstimateJob>> jobs;
  JobGroup group;
  for (std::uint32_t first = 0; first < n; first += chunk) {
    jobs.push_back(std::make_unique<RegionEstimateJob>(p, scene, boxes.data() + first, graph.regions.data() + first,
                                                       std::min(chunk, n - first)));
    jobs.back()->group = &group;
    p.threadPool->addJob(jobs.back().get());
  }
  // The jobs are owned by the local vector and refer to p and scene, so they must finish before
  // this returns.
  group.wait();
}

}  // namespace kyxa::math
