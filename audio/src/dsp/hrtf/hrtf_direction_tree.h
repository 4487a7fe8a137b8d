#pragma once

#include <vector>

#include "geometric/bvh.h"
#include "mesh_simplification/convex_hull.h"

namespace kyxa {

// The search structure of one shell: the convex hull of its directions and a
// bounding-volume hierarchy over the hull's triangles.
class HRTFDirectionTree {
 public:
  std::vector<math::HullTriangle> triangles;
  BVH bvh;
  bool dirty = true;

  // Builds hull and hierarchy over the directions (three floats each).
  bool build(const float* directions, std::uint64_t count) {
    if (!math::buildConvexHull(directions, count, 0.0f, triangles)) return false;
    if (triangles.empty() || !bvh.buildTriangles(directions, triangles.data(), std::uint32_t(triangles.size()))) return false;
    dirty = false;
    return true;
  }
};

}  // namespace kyxa
