/*
 * Checks the closest points of two segments, the overlap of two capsules, and the posing of
 * capsules from a skeleton state. The overlap cases fill PosedCapsules by hand through `posed`, so
 * they need no skeleton; the last test goes through `update` instead.
 */
#include "kinetra/collision_geometry.h"

#include <gtest/gtest.h>

namespace kinetra {
namespace {

PosedCapsules posed(std::vector<std::tuple<Vector3f, Vector3f, float>> capsules) {
  PosedCapsules p;
  for (auto& [start, axis, radius] : capsules) {
    p.segmentStart.push_back(start);
    p.segmentAxis.push_back(axis);
    // Both ends get the same radius, which is why the radius change pushed next is 0.
    p.endRadii.emplace_back(radius, radius);
    p.radiusChange.push_back(0.0f);
  }
  return p;
}

TEST(ClosestSegmentPoints, CrossingAndCutoff) {
  const Vector3f p0(0, 0, 0), d0(1, 0, 0), p1(0.5f, -0.5f, 0.5f), d1(0, 1, 0);
  const SegmentPoints near = closestSegmentPoints(p0, d0, p1, d1, 1.0f);
  ASSERT_TRUE(near.valid);
  EXPECT_FLOAT_EQ(near.t, 0.5f);
  EXPECT_FLOAT_EQ(near.s, 0.5f);
  EXPECT_FLOAT_EQ(near.distance, 0.5f);
  // The gap of 0.5 exceeds this cutoff of 0.4, so the result is invalid and its distance is the
  // largest finite float.
  const SegmentPoints far = closestSegmentPoints(p0, d0, p1, d1, 0.4f);
  EXPECT_FALSE(far.valid);
  EXPECT_EQ(far.distance, 3.4028235e38f);
}

TEST(ClosestSegmentPoints, ParallelSegmentsStartAtZero) {
  // The segments overlap for x from 0 to 1, so many point pairs are 1 apart. The tie goes to t =
  // 0, and s = 0.5 matches it: -1 + 0.5 * 2 = 0.
  const SegmentPoints r = closestSegmentPoints(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(-1, 1, 0), Vector3f(2, 0, 0), 5);
  ASSERT_TRUE(r.valid);
  EXPECT_EQ(r.t, 0.0f);
  EXPECT_FLOAT_EQ(r.s, 0.5f);
  EXPECT_FLOAT_EQ(r.distance, 1.0f);
}

TEST(CapsuleOverlap, SideBySideTouchingAndApart) {
  struct Case {
    const char* name;
    Vector3f secondStart;
    bool contact;
    float overlap;
  };
  // The radii add up to 4. A gap of 3 overlaps by 1, a gap of exactly 4 is no contact, and the
  // shifted case is sqrt(25 + 9), about 5.8, apart.
  const Case cases[] = {
      {"side by side", Vector3f(0, 3, 0), true, 1.0f},
      {"shifted apart", Vector3f(5, 3, 0), false, 0.0f},
      {"exactly touching", Vector3f(0, 4, 0), false, 0.0f},
      {"far", Vector3f(0, 10, 0), false, 0.0f},
  };
  for (const Case& c : cases) {
    const PosedCapsules p = posed({{Vector3f::Zero(), Vector3f(-10, 0, 0), 2.0f}, {c.secondStart, Vector3f(10, 0, 0), 2.0f}});
    const CapsuleOverlap o = capsuleOverlap(p, 0, 1);
    EXPECT_EQ(o.inContact(), c.contact) << c.name;
    if (c.contact) {
      EXPECT_FLOAT_EQ(o.overlap, c.overlap) << c.name;
      EXPECT_FLOAT_EQ(o.distance, 3.0f) << c.name;
    }
  }
}

TEST(PosedCapsules, FollowJointScale) {
  Skeleton skeleton;
  skeleton.joints.resize(1);
  VectorXf parameters = VectorXf::Zero(7);
  // Channel 6 is an exponent of two, so 1 doubles the joint's size: length 5 becomes 10 and the
  // radii (1, 3) become (2, 6), a change of 4.
  parameters[6] = 1.0f;
  const SkeletonState state(parameters, skeleton);
  CollisionCapsule capsule;
  capsule.parent = 0;
  capsule.length = 5;
  capsule.radius = Vector2f(1, 3);
  PosedCapsules p;
  p.update(state, {capsule});
  EXPECT_TRUE(p.segmentAxis[0].isApprox(Vector3f(10, 0, 0)));
  EXPECT_TRUE(p.endRadii[0].isApprox(Vector2f(2, 6)));
  EXPECT_FLOAT_EQ(p.radiusChange[0], 4.0f);
  // A second update replaces the earlier capsules instead of adding to them.
  p.update(state, {});
  EXPECT_TRUE(p.segmentStart.empty());
}

}  // namespace
}  // namespace kinetra
