/*
 * Chooses the set points that stand for a listener or source box and weighs them by closeness and
 * visibility. selectPoints gathers candidates in the set's frame, tests them with world-space rays
 * from the box's centre, and falls back to comparing what surfaces both places see when no
 * candidate is in direct view. During the selection the weights serve only as seen or unseen
 * marks; closeness replaces them once the list is cut to the chosen points. The rays use fixed
 * seeds, so equal input gives equal selections.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "mesh_simplification/regions/icosahedron.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_query.h"

namespace kyxa {
namespace {

using Point3 = std::array<float, 4>;

// p through rows of (x axis, y axis, z axis, position).
Point3 apply(const float m[4][4], const float p[3]) {
  Point3 out{0, 0, 0, 0};
  for (int c = 0; c < 3; ++c) out[std::size_t(c)] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
  return out;
}

float distanceSquared(const float a[3], const Point3& b) {
  float sum = 0.0f;
  for (int c = 0; c < 3; ++c) sum += (a[c] - b[std::size_t(c)]) * (a[c] - b[std::size_t(c)]);
  return sum;
}

// Nothing between from and to, rayOffset kept clear at both ends.
bool clearLine(const PropagationSnapshot& scene, const Point3& from, const float to[3], float rayOffset) {
  // Without a caster there is no geometry to block anything, so every line counts as clear.
  if (!scene.caster.castNearest) return true;
  RayQuery ray;
  float length = 0.0f;
  for (int c = 0; c < 3; ++c) {
    ray.origin[c] = from[std::size_t(c)];
    ray.direction[c] = to[c] - from[std::size_t(c)];
    length += ray.direction[c] * ray.direction[c];
  }
  length = std::sqrt(length);
  // With both ends kept clear the ray's interval would be empty: at offset 0.0001 and length
  // 0.00015 it would run from 0.0001 to 0.00005. This also keeps a zero length from reaching the
  // division.
  if (length <= 2.0f * rayOffset) return true;
  for (int c = 0; c < 3; ++c) ray.direction[c] /= length;
  ray.minimum = rayOffset;
  ray.maximum = length - rayOffset;
  SurfaceHit surface;
  scene.caster.castNearest(scene.caster.context, ray, surface);
  return ray.hitIndex < 0;
}

// The share of the surface hits on whose open side the world point lies and which
// it sees.
float surfaceShare(const PropagationSnapshot& scene, const Point3& world, const std::vector<float>& hits,
                   std::uint32_t hitCount, float rayOffset) {
  std::uint32_t seen = 0;
  for (std::uint32_t h = 0; h < hitCount; ++h) {
    // Each hit takes 8 floats: the point in the first four, its normal in the last four.
    const float* point = hits.data() + 8 * h;
    const float* normal = point + 4;
    float side = 0.0f;
    for (int c = 0; c < 3; ++c) side += (point[c] - world[std::size_t(c)]) * normal[c];
    // Zero or less means the world point lies on the side the normal faces. For a hit at the
    // origin with normal (0, 0, 1) and a world point at (0, 0, 2), side is -2. This cheap test
    // comes first to save the ray.
    if (side <= 0.0f && clearLine(scene, world, point, rayOffset)) ++seen;
  }
  // Callers must rule out a hitCount of 0 before dividing here.
  return float(seen) / float(hitCount);
}

// Whether value is in the point's neighbour run, its first entry left out (the rest
// ascending).
bool isNeighbour(const SceneIR& set, const SceneIR::Point& point, std::uint32_t value) {
  if (point.neighbourCount < 2) return false;
  const std::uint32_t* first = set.links.data() + point.firstNeighbour + 1;
  const std::uint32_t* last = set.links.data() + point.firstNeighbour + point.neighbourCount;
  // The binary search relies on the ascending order; short runs are simply scanned.
  if (point.neighbourCount >= 8) return std::binary_search(first, last, value);
  return std::find(first, last, value) != last;
}

}  // namespace

void sortByWeightDescending(WeightedIndex* first, WeightedIndex* last) {
  std::sort(first, last, [](const WeightedIndex& a, const WeightedIndex& b) { return a.weight > b.weight; });
}

std::uint32_t sampleSurfaceHits(const PropagationSnapshot& scene, const float origin[4], std::uint64_t rayCount,
                                std::uint64_t seed, float rayOffset, std::vector<float>& hits) {
  // Sized for every ray, though only the records up to the returned count are meaningful; misses
  // leave old data at the end.
  hits.resize(std::size_t(rayCount) * 8);
  if (!scene.caster.castNearest) return 0;
  Random random = math::seededRandom(seed);
  std::uint32_t count = 0;
  for (std::uint64_t i = 0; i < rayCount; ++i) {
    // Cycling through the 20 faces spreads the rays evenly: 20 rays give one per face.
    const math::Vec4 d = math::sampleIcosahedronDirection(std::uint32_t(i % 20), random);
    RayQuery ray;
    for (int c = 0; c < 3; ++c) ray.origin[c] = origin[c];
    ray.direction[0] = d.x;
    ray.direction[1] = d.y;
    ray.direction[2] = d.z;
    ray.minimum = rayOffset;
    ray.maximum = math::kLargestFloat;
    SurfaceHit surface;
    scene.caster.castNearest(scene.caster.context, ray, surface);
    if (ray.hitIndex < 0) continue;
    // Indexed by count and not by i, so misses leave no gaps.
    float* out = hits.data() + 8 * count;
    float length = 0.0f, facing = 0.0f;
    for (int c = 0; c < 3; ++c) {
      // After a hit, ray.maximum is read as the distance to it, no longer as the limit set above.
      out[c] = origin[c] + ray.maximum * ray.direction[c];
      length += surface.normal[c] * surface.normal[c];
      facing += ray.direction[c] * surface.normal[c];
    }
    // One factor both scales the normal to unit length and turns it against the ray, towards the
    // origin. A normal of length 0 stays 0.
    length = length > 0.0f ? (facing > 0.0f ? -1.0f : 1.0f) / std::sqrt(length) : 0.0f;
    for (int c = 0; c < 3; ++c) out[4 + c] = surface.normal[c] * length;
    out[3] = out[7] = 0.0f;
    ++count;
  }
  return count;
}

bool SceneIRQuery::selectPoints(const float boxMin[3], const float boxMax[3], std::uint64_t maxPoints, bool refine,
                                WeightedIndexList& out, PointSelectionScratch& scratch) const {
  out.clear();
  scratch.candidates.clear();
  if (!set || !snapshot) return false;
  const SceneIR& s = *set;
  const PropagationSnapshot& scene = *snapshot;
  maxPoints = std::max<std::uint64_t>(maxPoints, 1);

  float centre[3], half[3];
  for (int a = 0; a < 3; ++a) {
    centre[a] = 0.5f * (boxMin[a] + boxMax[a]);
    half[a] = 0.5f * (boxMax[a] - boxMin[a]);
  }
  const Point3 world{centre[0], centre[1], centre[2], 0.0f};
  const Point3 local = apply(s.inverse, centre);
  BVH::Box box;
  for (int c = 0; c < 3; ++c) {
    float extent = 0.0f;
    // Absolute values give the local axis-aligned box that encloses the turned world box. Turned
    // by 45 degrees in a plane, half sizes 1 and 1 give an extent of about 1.41.
    for (int a = 0; a < 3; ++a) extent += std::fabs(s.inverse[a][c]) * half[a];
    box.minimum[c] = local[std::size_t(c)] - extent;
    box.maximum[c] = local[std::size_t(c)] + extent;
  }
  if (!s.findPointsByBox(box, scratch.candidates)) return false;

  auto position = [&](std::uint32_t i) { return s.points[i].centre; };
  // Measured in the set's frame: 1 at distance 0, 0.1 at distance 3. The added 1 prevents a
  // division by zero.
  auto closeness = [&](std::uint32_t i) { return 1.0f / (distanceSquared(position(i), local) + 1.0f); };
  auto visible = [&](std::uint32_t i) {
    const Point3 w = apply(s.transform, position(i));
    return clearLine(scene, world, w.data(), rayOffset);
  };

  std::uint64_t k = 0;
  if (scratch.candidates.size() > maxPoints) {
    for (std::uint32_t i : scratch.candidates) out.push_back({i, closeness(i)});
    // Nearest first, so that the rays stop once maxPoints visible points are found. The untested
    // rest stays in the list with weight 0, because the neighbour step may still pick from it.
    sortByWeightDescending(out.data(), out.data() + out.size());
    for (WeightedIndex& entry : out) {
      if (k >= maxPoints) {
        entry.weight = 0.0f;
        continue;
      }
      entry.weight = visible(entry.index) ? 1.0f : 0.0f;
      if (entry.weight > 0.0f) ++k;
    }
  } else {
    for (std::uint32_t i : scratch.candidates) {
      const bool seen = visible(i);
      out.push_back({i, seen ? 1.0f : 0.0f});
      if (seen) ++k;
    }
  }

  // No candidate is in direct view, for example with the centre behind a corner. Points that see
  // some of the same surfaces as the centre are taken instead. All weights are 0 here, so entries
  // after the break stay unselected.
  if (k == 0) {
    const std::uint32_t hitCount = sampleSurfaceHits(scene, world.data(), 20, 42, rayOffset, scratch.hits);
    if (hitCount == 0 || out.empty()) return false;
    for (WeightedIndex& entry : out) {
      if (k >= maxPoints) break;
      entry.weight = surfaceShare(scene, apply(s.transform, position(entry.index)), scratch.hits, hitCount, rayOffset);
      if (entry.weight > 0.0f) ++k;
    }
    if (k == 0) return false;
  }

  // Puts the k marked entries in front, which the neighbour step and the resize below depend on.
  std::stable_partition(out.begin(), out.end(), [](const WeightedIndex& e) { return e.weight != 0.0f; });
  if (refine && k < maxPoints) {
    // Fixed before the loop, so only neighbours of the points first marked are added, not
    // neighbours of neighbours.
    const std::uint64_t visibleCount = k;
    for (std::uint64_t v = 0; v < visibleCount; ++v) {
      const SceneIR::Point& point = s.points[out[v].index];
      for (std::size_t e = k; e < out.size(); ++e) {
        if (!isNeighbour(s, point, out[e].index)) continue;
        // The entry moved back to e was already rejected for this point, so the scan misses
        // nothing. k may pass maxPoints here; the final cut trims it.
        std::swap(out[k], out[e]);
        ++k;
      }
    }
  }
  out.resize(std::size_t(k));
  for (WeightedIndex& entry : out) entry.weight = closeness(entry.index);

  if (refine) {
    const std::uint32_t hitCount = sampleSurfaceHits(scene, world.data(), rayCount, 12345, rayOffset, scratch.hits);
    if (hitCount > 0) {
      for (WeightedIndex& entry : out) {
        const Point3 w = apply(s.transform, position(entry.index));
        // A closeness of 0.1 with 4 of 16 hits shared becomes 0.025. If no ray hit anything, the
        // closeness stands alone.
        entry.weight *= surfaceShare(scene, w, scratch.hits, hitCount, rayOffset);
      }
    }
  }
  if (out.size() > maxPoints) {
    sortByWeightDescending(out.data(), out.data() + out.size());
    out.resize(std::size_t(maxPoints));
  }
  return true;
}

}  // namespace kyxa
