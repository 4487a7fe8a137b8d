/*
 * Checks buildConvexHull on a small solid with a point inside and on direction sets spread over
 * the sphere.
 */
#include <gtest/gtest.h>

#include <set>

#include "geometric/direction_sets.h"
#include "mesh_simplification/convex_hull.h"

namespace {

using kyxa::math::buildConvexHull;
using kyxa::math::HullTriangle;

TEST(ConvexHull, TetrahedronWithAnInnerPoint) {
  const float points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.1f, 0.1f, 0.1f};
  std::vector<HullTriangle> triangles;
  ASSERT_TRUE(buildConvexHull(points, 5, 0.0f, triangles));
  EXPECT_EQ(triangles.size(), 4u);
  for (const auto& t : triangles)
    for (auto v : t) EXPECT_NE(v, 4u);
  // Three points span no volume, so the call fails; the dummy triangle shows that the output keeps
  // its content.
  std::vector<HullTriangle> untouched = {{7, 7, 7}};
  EXPECT_FALSE(buildConvexHull(points, 3, 0.0f, untouched));
  EXPECT_EQ(untouched.size(), 1u);
}

TEST(ConvexHull, SphereDesignsGiveClosedTriangulations) {
  for (int set : {2, 3, 4, 9, 10}) {
    std::uint64_t count = 0;
    const float* dirs = kyxa::directionSet(set, count);
    std::vector<HullTriangle> triangles;
    ASSERT_TRUE(buildConvexHull(dirs, count, 0.0f, triangles)) << set;
    // With V - E + F = 2 and 3F = 2E, F is 2V - 4: 12 directions give 20 triangles.
    EXPECT_EQ(triangles.size(), 2 * count - 4) << set;  // Euler: a closed triangulation
    std::set<std::uint64_t> used;
    for (const auto& t : triangles) used.insert(t.begin(), t.end());
    EXPECT_EQ(used.size(), count) << set;
  }
}

}  // namespace
