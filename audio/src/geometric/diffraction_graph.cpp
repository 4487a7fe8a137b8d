/*
 * Finds, for each diffraction edge, the other edges that sound can reach from it, by shooting
 * random rays and collecting the edge quads they pass. The edges are split into consecutive
 * ranges, one job each, and a job gathers the neighbours of its range in a list of its own. After
 * all jobs have finished, build joins the lists in range order and shifts each edge's list start
 * to match. Two queries are used: the tracer for the scene's surfaces, which block, and the edge
 * query for the quads, which do not.
 */
#include "geometric/diffraction_graph.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace kyxa {

DiffractionGraph DiffractionGraph::sceneSettings(float unitScale, ThreadPool& workers) {
  // Lengths are converted to scene units while angles and counts are not: at a unit scale of 0.01
  // the length step becomes 10.
  const float s = 1.0f / (unitScale == 0 ? 1.0f : unitScale);
  DiffractionGraph graph;
  graph.lengthStep = 0.1f * s;
  graph.angleStep = 5.0f;
  graph.spreadAngle = 60.0f;
  graph.surfaceOffset = 0.00001f * s;
  graph.planeTolerance = 0.2f * s;
  graph.minimumRays = 100;
  graph.maximumRays = 10000;
  graph.pointRays = 1000;
  graph.hitsPerRay = 20;
  graph.neighbourLimit = 500;
  graph.pool = workers.getThreadCount() ? &workers : nullptr;
  // Zero asks for one job per worker thread; without workers a single job runs inline.
  graph.jobCount = workers.getThreadCount() ? 0 : 1;
  return graph;
}
namespace {

using math::Vec4;

constexpr float kEpsilon = 1.1920929e-7f;
constexpr std::uint64_t kSeed0 = 0x4099B181ull;
constexpr std::uint64_t kSeed1 = 0x000668C3168F5CECull;

Vec4 load(const float v[4]) { return {v[0], v[1], v[2], 0.0f}; }
void store(float out[4], Vec4 v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  out[3] = 0.0f;
}
// Applied to the counts at their point of use, so that a setting of zero still gives one ray, hit
// or neighbour.
std::uint64_t atLeastOne(std::uint64_t n) { return n ? n : 1; }

kyxAudioRayData makeRay(Vec4 origin, Vec4 direction, float minimum, float maximum) {
  kyxAudioRayData ray{};
  store(ray.origin, origin);
  store(ray.direction, direction);
  ray.minimumDistance = minimum;
  ray.maximumDistance = maximum;
  ray.hitPrimitive = -1;
  return ray;
}

bool unblocked(const BVH& tracer, Vec4 from, Vec4 to, float offset) {
  const Vec4 d = to - from;
  const float distance = math::length(d);
  // The offset is cut off at both ends so that the surfaces on which the points lie do not block
  // the ray: over a distance of 2 with offset 0.001 it covers 0.001 to 1.999.
  kyxAudioRayData ray = makeRay(from, math::unit(d), offset, distance - offset);
  return !tracer.anyHit(ray);
}

// Whether all four signed distances of x's ends from y's side planes lie beyond
// the tolerance on one side.
bool onOneSide(const DiffractionEdge& x, const DiffractionEdge& y, float tolerance) {
  // The start of y lies on both of its side planes, so it serves as the origin for both distances.
  const Vec4 origin = load(y.start);
  float d[4];
  int k = 0;
  for (const float* n : {y.normalA, y.normalB})
    for (const float* p : {x.start, x.end}) d[k++] = math::dot(load(p) - origin, load(n));
  return std::all_of(d, d + 4, [&](float v) { return v >= tolerance; }) ||
         std::all_of(d, d + 4, [&](float v) { return v <= -tolerance; });
}

}  // namespace

bool DiffractionGraph::edgeSeesPoint(const BVH& tracer, const float point[4], const DiffractionEdge& edge,
                                     float offset) {
  const Vec4 p = load(point), start = load(edge.start), end = load(edge.end);
  const Vec4 axis = end - start;
  const float length = math::length(axis);
  const Vec4 e = math::unit(axis);
  // Clamping keeps the nearest point on the edge: with a length of 2, a projection of 3.5 gives
  // the end point. The midpoint is tried below only if this point is blocked.
  const Vec4 nearest = start + e * std::clamp(math::dot(p - start, e), 0.0f, length);
  if (unblocked(tracer, nearest, p, offset)) return true;
  return unblocked(tracer, (start + end) * 0.5f, p, offset);
}

bool DiffractionGraph::edgesFaceEachOther(const DiffractionEdge& edge, const DiffractionEdge& other, float tolerance) {
  // Two edges are rejected if either lies wholly in front of or wholly behind both side planes of
  // the other. Swapping the arguments gives the same answer.
  return !onOneSide(edge, other, tolerance) && !onOneSide(other, edge, tolerance);
}

std::vector<DiffractionGraph::Range> DiffractionGraph::planJobs(std::size_t edgeCount) const {
  const std::uint32_t count = std::uint32_t(edgeCount);
  // A pool without workers would never run the jobs: the build then runs inline.
  const std::uint64_t threads = pool ? pool->getThreadCount() : 0;
  if (threads == 0 || jobCount == 1 || edgeCount < 100) return {{0, count}};
  const std::uint64_t n = jobCount ? jobCount : threads;
  // Rounded up so that the ranges cover every edge: 250 edges in 4 jobs give 63, 63, 63 and 61. If
  // there are more jobs than edges, the last ranges are empty, because first is capped at the
  // count.
  const std::uint64_t share = (edgeCount + n - 1) / n;
  std::vector<Range> ranges(n);
  for (std::uint64_t j = 0; j < n; ++j) {
    const std::uint64_t first = std::min<std::uint64_t>(j * share, count);
    ranges[j] = {std::uint32_t(first), j + 1 == n ? count : std::uint32_t(std::min<std::uint64_t>(first + share, count))};
  }
  return ranges;
}

bool DiffractionGraph::build(const BVH& tracer, const BVH& edgeQuery, std::vector<DiffractionEdge>& edges,
                             std::vector<std::uint32_t>& neighbours) const {
  try {
    const std::vector<Range> ranges = planJobs(edges.size());
    std::vector<std::unique_ptr<DiffractionGraphJob>> jobs;
    for (const Range& range : ranges)
      jobs.push_back(std::make_unique<DiffractionGraphJob>(*this, tracer, edgeQuery, edges, range));
    if (jobs.size() == 1) {
      jobs[0]->run();
    } else {
      // The jobs share the edge array without a lock. Each writes the list start and counts of
      // edges in its own range only, and reads nothing but geometry from the others.
      JobGroup group;
      for (auto& job : jobs) {
        job->group = &group;
        pool->addJob(job.get());
      }
      // The jobs and their lists are owned by this function, so it must not go on or return before
      // the last one is done.
      group.wait();
    }
    std::size_t total = 0;
    for (auto& job : jobs) {
      // Checked before the output is cleared: on failure the neighbour list keeps its old content,
      // though the edges' list fields may already have changed.
      if (job->failed()) return false;
      total += job->neighbours().size();
    }
    neighbours.clear();
    neighbours.reserve(total);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      // A job counts list starts from zero in its own list. If the first job found 40 neighbours,
      // a start of 5 in the second becomes 45.
      const std::uint32_t base = std::uint32_t(neighbours.size());
      for (std::uint32_t i = ranges[j].first; i < ranges[j].end; ++i) edges[i].listStart += base;
      neighbours.insert(neighbours.end(), jobs[j]->neighbours().begin(), jobs[j]->neighbours().end());
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void DiffractionGraph::DiffractionGraphJob::run() {
  try {
    neighbours_.reserve(std::size_t(range_.end - range_.first) * 20);
    // Every job starts from the same seeds, so a build repeats exactly with the same ranges, while
    // a different number of jobs can give different neighbours.
    Random random(kSeed0, kSeed1);
    for (std::uint32_t i = range_.first; i < range_.end; ++i) {
      DiffractionEdge& edge = edges_[i];
      edge.listStart = std::uint32_t(neighbours_.size());
      if (std::equal(edge.start, edge.start + 3, edge.end))
        linkPointEdge(edge, random);
      else
        linkLineEdge(i, random);
    }
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

// Steps along one ray from quad to quad up to the first scene surface, and adds the edges that
// pass the tests. self is ~0u for a point edge, which skips the facing test. Returns the number of
// edges added.
std::uint32_t DiffractionGraph::DiffractionGraphJob::followRay(std::uint32_t self, kyxAudioRayData& ray,
                                                               std::size_t listStart) {
  const float offset = graph_.surfaceOffset;
  ray.minimumDistance = offset;
  ray.maximumDistance = INFINITY;
  const float far = tracer_.closestHit(ray) ? ray.maximumDistance : INFINITY;
  const Vec4 origin = load(ray.origin), direction = load(ray.direction);
  std::uint32_t added = 0;
  float start = offset;
  for (std::uint64_t h = 0; h < atLeastOne(graph_.hitsPerRay); ++h) {
    kyxAudioRayData query = makeRay(origin, direction, start, far);
    if (!edgeQuery_.closestHit(query)) break;
    // The next query starts just beyond this quad, or it would find the same one again. Quads that
    // are rejected below still use up one of the allowed hits.
    start = query.maximumDistance + offset;
    // Two triangles make a quad, so triangles 6 and 7 both stand for edge 3 before the offset is
    // added.
    const std::uint32_t hit = std::uint32_t(query.hitPrimitive) / 2 + graph_.indexOffset;
    if (hit == self || hit >= edges_.size()) continue;
    const DiffractionEdge& other = edges_[hit];
    if (self != ~0u && !edgesFaceEachOther(edges_[self], other, graph_.planeTolerance)) continue;
    float point[4];
    store(point, origin + direction * query.maximumDistance);
    // The ray has met the quad, which reaches out from the edge, so the edge itself must also be
    // visible from that point.
    if (!edgeSeesPoint(tracer_, point, other, offset)) continue;
    // The search covers the edge's whole list and not just the current side, so an edge found from
    // side A is not listed again under side B.
    if (std::find(neighbours_.begin() + std::ptrdiff_t(listStart), neighbours_.end(), hit) != neighbours_.end())
      continue;
    neighbours_.push_back(hit);
    ++added;
  }
  return added;
}

void DiffractionGraph::DiffractionGraphJob::linkPointEdge(DiffractionEdge& edge, Random& random) {
  const std::size_t listStart = edge.listStart;
  const Vec4 origin = load(edge.start);
  for (std::uint64_t r = 0; r < atLeastOne(graph_.pointRays); ++r) {
    const float u = random.uniform(0.0f, 1.0f), v = random.uniform(0.0f, 1.0f);
    // A uniform height z and a uniform angle spread the directions evenly over the sphere: u =
    // 0.25 and v = 0.5 give z = 0, a ring of 1 and the direction (0, 1, 0).
    const float phi = 2.0f * std::numbers::pi_v<float> * u, z = 2.0f * v - 1.0f;
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    kyxAudioRayData ray = makeRay(origin, {ring * std::cos(phi), ring * std::sin(phi), z, 0.0f}, 0.0f, INFINITY);
    followRay(~0u, ray, listStart);
    // Tested after each ray, so the list can end up longer than the limit.
    if (neighbours_.size() - listStart > atLeastOne(graph_.neighbourLimit)) break;
  }
  edge.sideACount = std::uint32_t(neighbours_.size() - listStart);
  edge.sideBCount = 0;
}

void DiffractionGraph::DiffractionGraphJob::linkLineEdge(std::uint32_t index, Random& random) {
  DiffractionEdge& edge = edges_[index];
  const std::size_t listStart = edge.listStart;
  const Vec4 start = load(edge.start), axis = load(edge.end) - start;
  const float length = math::length(axis);
  const Vec4 e = math::unit(axis);
  const float cosine = math::dot(load(edge.tangentA), load(edge.tangentB));
  // This is the angle from a face to the extended plane of the other face, 90 degrees at a box
  // edge. The other branch keeps acos away from cosines that rounding may have pushed past 1, and
  // uses a half turn there.
  const float opening = std::fabs(cosine) < 0.9999f ? std::acos(-cosine) : std::numbers::pi_v<float>;
  const float angleStep = std::clamp(graph_.angleStep, kEpsilon, 180.0f) * std::numbers::pi_v<float> / 180.0f;
  const float perLength = 1.0f / std::max(graph_.lengthStep, kEpsilon);
  // One ray per angle step and length step: a box edge of length 2 with steps of 5 degrees and 0.1
  // wants about 18 * 2 * 10 = 360 rays for each side. At length 0.3 it wants about 54 and gets the
  // minimum of 100.
  const double wanted = double(opening) / angleStep * length * perLength;
  const double rays = std::ceil(std::min(std::max(wanted, double(atLeastOne(graph_.minimumRays))),
                                         double(atLeastOne(graph_.maximumRays))));
  const float halfSpread = std::clamp(graph_.spreadAngle * 0.5f, 0.0f, 90.0f) * std::numbers::pi_v<float> / 180.0f;
  // Limits how far a ray leans along the edge: a spread of 60 degrees gives a half angle of 30, so
  // the share along the edge stays within -0.5 and 0.5.
  const float lean = std::sin(halfSpread);
  std::uint32_t* counts[2] = {&edge.sideACount, &edge.sideBCount};
  const float* sides[2][2] = {{edge.normalA, edge.tangentA}, {edge.normalB, edge.tangentB}};
  for (int side = 0; side < 2; ++side) {
    const std::size_t sideStart = neighbours_.size();
    const Vec4 n = load(sides[side][0]), t = load(sides[side][1]);
    for (double r = 0; r < rays; ++r) {
      const float p = random.uniform(0.0f, 1.0f), q = random.uniform(0.0f, 1.0f), s = random.uniform(0.0f, 1.0f);
      // Lifted off the face along its normal, so that the ray does not start in the surface it
      // leaves.
      const Vec4 origin = start + e * (p * length) + n * graph_.surfaceOffset;
      const float along = (2.0f * q - 1.0f) * lean, ring = std::sqrt(std::max(0.0f, 1.0f - along * along));
      const float azimuth = s * opening;
      // The azimuth turns from the face's tangent at 0 up through its normal, and ring makes up
      // what the share along the edge leaves of the unit length.
      const Vec4 direction = math::unit(n * (ring * std::sin(azimuth)) + e * along + t * (ring * std::cos(azimuth)));
      kyxAudioRayData ray = makeRay(origin, direction, 0.0f, INFINITY);
      followRay(index, ray, listStart);
      if (neighbours_.size() - sideStart > atLeastOne(graph_.neighbourLimit)) break;
    }
    // Sorts this side's entries only. Side A's must stay in front of side B's, because the two
    // counts are what tells them apart within the list.
    std::sort(neighbours_.begin() + std::ptrdiff_t(sideStart), neighbours_.end());
    *counts[side] = std::uint32_t(neighbours_.size() - sideStart);
  }
}

}  // namespace kyxa
