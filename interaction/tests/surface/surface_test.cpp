/*
 * Checks raycasts, closest points and bounds of a plane, an axis-aligned box and a plane clipped
 * by boxes, along with the closest point of a rotatable box field. The queries return whether they
 * succeeded and write the point, normal and distance to a SurfaceHit. The clipped surface works
 * through a shared plane, so moving that plane moves the region it answers for.
 */
#include <gtest/gtest.h>

#include <memory>

#include "interaction/proximity_field/box_proximity_field.h"
#include "interaction/surface/clipped_plane_surface.h"
#include "interaction/surface/pointable_axis_aligned_box.h"
#include "interaction/surface/pointable_plane.h"

namespace {

using namespace tacx::interaction::surface;
using tacx::interaction::proximity_field::BoxProximityField;

// A failure is reported at these lines and not at the caller, so the values in the message have to
// identify the check.
void expectNear(KYX::Vector3 actual, KYX::Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A plane at the origin facing +Z, half extents 1 by 1.
PointablePlane unitPlane() { return PointablePlane({}, {1, 1}); }

TEST(PointablePlane, RaycastsHitOnlyFromTheFrontInsideTheRectangle) {
  PointablePlane plane = unitPlane();
  struct Case {
    const char* name;
    SurfaceRay ray;
    // Zero means no limit: "straight in" hits from 2 units away with 0, whereas the same height
    // with a limit of 1 misses.
    float maxDistance;
    bool hits;
  };
  // In the grazing case the origin is 0.5 above the plane, within the limit of 1. The ray falls
  // 0.1 for each unit of x, so it travels 5 units, from -4.5 to 0.5, and still hits inside the
  // rectangle.
  const Case cases[] = {
      {"straight in", {{0.5f, 0, 2}, {0, 0, -1}}, 0, true},
      {"from behind", {{0, 0, -1}, {0, 0, 1}}, 0, false},
      {"away", {{0, 0, 1}, {0, 0, 1}}, 0, false},
      {"parallel", {{0, 0, 1}, {1, 0, 0}}, 0, false},
      {"outside the rectangle", {{1.5f, 0, 1}, {0, 0, -1}}, 0, false},
      {"origin beyond the limit", {{0, 0, 2}, {0, 0, -1}}, 1, false},
      // The limit is the perpendicular distance, not the distance along the ray.
      {"grazing within the limit", {{-4.5f, 0, 0.5f}, {1, 0, -0.1f}}, 1, true},
      {"zero direction", {{0, 0, 1}, {0, 0, 0}}, 0, false},
  };
  for (const Case& c : cases) {
    SurfaceHit hit;
    EXPECT_EQ(plane.raycast(c.ray, hit, c.maxDistance), c.hits) << c.name;
  }
  SurfaceHit hit;
  // The direction has length 4, yet the distance is 2, so distances are in world units and not in
  // multiples of the direction.
  ASSERT_TRUE(plane.raycast({{0.5f, 0, 2}, {0, 0, -4}}, hit, 0));
  expectNear(hit.point, {0.5f, 0, 0});
  EXPECT_NEAR(hit.distance, 2, 1e-6);
}

TEST(PointablePlane, ZeroSizeStillAnswersClosestPointsOnTheWholePlane) {
  PointablePlane plane({}, {0, 0});
  SurfaceHit hit;
  EXPECT_FALSE(plane.raycast({{0.1f, 0, 1}, {0, 0, -1}}, hit, 0));
  EXPECT_TRUE(plane.raycast({{0, 0, 1}, {0, 0, -1}}, hit, 0));
  // Closest points ignore the rectangle and the facing: (5, 3, -2) lies outside and behind, and
  // drops straight onto z = 0 at an unsigned distance of 2. That is why a limit of 1 rejects it.
  ASSERT_TRUE(plane.closestSurfacePoint({5, 3, -2}, hit, 0));
  expectNear(hit.point, {5, 3, 0});
  EXPECT_FLOAT_EQ(hit.distance, 2);
  EXPECT_FALSE(plane.closestSurfacePoint({5, 3, -2}, hit, 1));
}

TEST(PointablePlane, BoundsAreThinOnlyAlongAnAxisNormal) {
  {
    tacx::core::Bounds b = unitPlane().getBounds();
    // The bounds are flat along the normal and huge across it, although the rectangle is only 1 by
    // 1.
    EXPECT_FLOAT_EQ(b.extents.z, 5.9604645e-8f);
    EXPECT_FLOAT_EQ(b.extents.x, 1.7014117e38f);
  }
  // A turn of 45 degrees about x puts the normal between y and z, so no axis can be thin and z
  // becomes huge as well.
  PointablePlane tilted({{0.3826834f, 0, 0, 0.9238795f}, {}}, {1, 1});
  EXPECT_FLOAT_EQ(tilted.getBounds().extents.z, 1.7014117e38f);
}

TEST(PointableAxisAlignedBox, FacesTiesAndInsideRays) {
  PointableAxisAlignedBox box({0, 0, 0}, {2, 2, 2});
  SurfaceHit hit;
  ASSERT_TRUE(box.raycast({{0, 0, 0}, {1, 0, 0}}, hit, 0));
  EXPECT_FLOAT_EQ(hit.distance, -1);  // the entry face behind an inside origin
  ASSERT_TRUE(box.raycast({{0, 0, 5}, {0, 0, -1}}, hit, 0));
  expectNear(hit.point, {0, 0, 1});
  expectNear(hit.normal, {0, 0, 1});
  // The hit lies 4 away, from z = 5 to z = 1, beyond the limit of 3.
  EXPECT_FALSE(box.raycast({{0, 0, 5}, {0, 0, -1}}, hit, 3));
  EXPECT_FALSE(box.raycast({{3, 3, 5}, {0, 0, -1}}, hit, 0));

  // On a face counts as inside; equal distances go to the higher face index.
  ASSERT_TRUE(box.closestSurfacePoint({1, 0.2f, 0}, hit, 0));
  expectNear(hit.point, {1, 0.2f, 0});
  // This edge point is equally close to the +x and +y faces.
  EXPECT_EQ(box.closestFace({1, 1, 0}), 3);
  // A point inside is pushed out to its nearest face: z = 1 is 0.5 away, the x and y faces are 1
  // away.
  ASSERT_TRUE(box.closestSurfacePoint({0, 0, 0.5f}, hit, 0));
  expectNear(hit.point, {0, 0, 1});
  ASSERT_TRUE(box.closestSurfacePoint({3, 0, 0}, hit, 0));
  expectNear(hit.point, {1, 0, 0});
  EXPECT_FALSE(box.closestSurfacePoint({3, 0, 0}, hit, 1));
}

TEST(PointableAxisAlignedBox, SettersKeepCornersAsGiven) {
  PointableAxisAlignedBox box({0, 0, 0}, {2, 2, 2});
  // Minimum and maximum are stored unsorted, so the extents become (0 - 1) / 2 = -0.5.
  box.setBounds({1, 1, 1}, {0, 0, 0});
  EXPECT_FLOAT_EQ(box.getBounds().extents.x, -0.5f);
  box.setCentroidAndSize({1, 2, 3}, {2, 4, 6});
  expectNear(box.getBounds().min, {0, 0, 0});
  // Moving the centroid keeps the size (2, 4, 6), so the maximum is half of that.
  box.setCentroid({0, 0, 0});
  expectNear(box.getBounds().max, {1, 2, 3});
  box.setSize({2, 2, 2});
  expectNear(box.getBounds().min, {-1, -1, -1});
  // Setting the maximum keeps the minimum at -1, so the centre moves to (-1 + 5) / 2 = 2.
  box.setMax({5, 5, 5});
  expectNear(box.getBounds().center, {2, 2, 2});
  EXPECT_EQ(box.getPose().position, box.getBounds().center);
}

struct ClippedFixture : ::testing::Test {
  // The plane is far larger than the boxes used here, so misses near them come from clipping and
  // not from the rectangle.
  std::shared_ptr<PointablePlane> plane = std::make_shared<PointablePlane>(KYX::Pose{}, PlaneSize{100, 100});
  ClippedPlaneSurface clipped(std::vector<KYX::Vector3> offsets, KYX::Vector3 size) {
    std::vector<ClippedPlaneSurface::ClipBox> boxes;
    for (KYX::Vector3 offset : offsets) boxes.push_back({plane, offset, size});
    return ClippedPlaneSurface(plane, std::move(boxes));
  }
};

TEST_F(ClippedFixture, ClipsRaysAndClosestPointsToTheSharedRegion) {
  // Boxes of size 1 centred at 0 and 0.5 cover x from -0.5 to 0.5 and from 0 to 1. Only what lies
  // in both counts.
  ClippedPlaneSurface surface = clipped({{0, 0, 0}, {0.5f, 0, 0}}, {1, 1, 1});  // x in [0, 0.5]
  SurfaceHit hit;
  EXPECT_TRUE(surface.raycast({{0.25f, 0, 1}, {0, 0, -1}}, hit, 0));
  EXPECT_FALSE(surface.raycast({{-0.25f, 0, 1}, {0, 0, -1}}, hit, 0));
  ASSERT_TRUE(surface.closestSurfacePoint({2, 0.1f, 1}, hit, 0));
  expectNear(hit.point, {0.5f, 0.1f, 0});
  // The distance runs from the query point to the clipped point, 1.5 in x and 1 in z, or about
  // 1.8, so the limit of 1 fails.
  EXPECT_NEAR(hit.distance, std::sqrt(1.5f * 1.5f + 1), 1e-5);
  EXPECT_FALSE(surface.closestSurfacePoint({2, 0.1f, 1}, hit, 1));
}

TEST_F(ClippedFixture, DisjointOrInvertedBoxesLeaveNothing) {
  SurfaceHit hit;
  // The boxes end at x = 0.5 and begin at x = 2.5, so they share nothing.
  ClippedPlaneSurface disjoint = clipped({{0, 0, 0}, {3, 0, 0}}, {1, 1, 1});
  EXPECT_FALSE(disjoint.raycast({{0, 0, 1}, {0, 0, -1}}, hit, 0));
  EXPECT_FALSE(disjoint.closestSurfacePoint({0, 0, 1}, hit, 0));
  // A negative size puts the minimum at 0.5 and the maximum at -0.5, which is an empty range.
  ClippedPlaneSurface inverted = clipped({{0, 0, 0}}, {-1, 1, 1});
  EXPECT_FALSE(inverted.raycast({{0, 0, 1}, {0, 0, -1}}, hit, 0));
}

TEST_F(ClippedFixture, WithoutBoxesBehavesAsThePlaneAndFollowsIt) {
  ClippedPlaneSurface surface = clipped({{0, 0, 0}}, {1, 1, 1});
  // Moved after the surface was built, so the boxes must be placed at query time: x now runs from
  // 9.5 to 10.5, which includes 10.2.
  plane->setPose({{}, {10, 0, 0}});  // the box rides along with its plane
  SurfaceHit hit;
  EXPECT_TRUE(surface.raycast({{10.2f, 0, 1}, {0, 0, -1}}, hit, 0));
  EXPECT_FALSE(surface.raycast({{0, 0, 1}, {0, 0, -1}}, hit, 0));
  ClippedPlaneSurface open = clipped({}, {});
  EXPECT_TRUE(open.raycast({{50, 0, 1}, {0, 0, -1}}, hit, 0));
}

TEST(BoxProximityField, ClampsToTheBoxAndRaisesSizes) {
  BoxProximityField field({}, {2, 2, 2});
  expectNear(field.computeClosestPoint({5, 0.5f, -3}), {1, 0.5f, -1});
  expectNear(field.computeClosestPoint({0.2f, -0.3f, 0.1f}), {0.2f, -0.3f, 0.1f});
  // Zero, negative and NaN sizes are all raised to the same tiny positive size, so the field
  // shrinks to about its centre.
  field.setSize({0, -1, std::nanf("")});
  EXPECT_FLOAT_EQ(field.size().x, 1.1920929e-7f);
  EXPECT_FLOAT_EQ(field.size().y, 1.1920929e-7f);
  EXPECT_FLOAT_EQ(field.size().z, 1.1920929e-7f);
  expectNear(field.computeClosestPoint({3, 3, 3}), {0, 0, 0}, 1e-6f);
  // Rotated a quarter turn about z and moved: local x runs along world y.
  BoxProximityField turned({{0, 0, 0.70710677f, 0.70710677f}, {1, 0, 0}}, {4, 2, 2});
  // Relative to the centre the point is (0, 10, 0), which is 10 along local x. That is cut to the
  // half size 2 and turns back into world y = 2; an unrotated box would stop at y = 1.
  expectNear(turned.computeClosestPoint({1, 10, 0}), {1, 2, 0}, 1e-4f);
}

}  // namespace
