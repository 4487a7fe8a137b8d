/*
 * Compares the ray and box queries of two bounding-box trees with plain scans over random scenes,
 * and adds small hand-made cases for edges the random ones would seldom meet. A BVH is built over
 * triangles or boxes and then queried; after its boxes move it needs a refit before it is asked
 * again. A BoxBVH owns its box list and is brought up to date by a build or a refresh. The
 * generators have fixed seeds, so a failing round, whose number most checks print, comes back on
 * the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometric/box_bvh.h"
#include "geometric/bvh.h"
#include "triangle_oracle.h"

namespace {

using kyxa::BVH;
using kyxa::oracle::bruteForce;
using kyxa::oracle::Mesh;
using kyxa::oracle::scatter;

TEST(BVH, ClosestAndAnyHitAgreeWithBruteForce) {
  Mesh m = scatter(300, 1);
  BVH bvh;
  int owner = 0;
  // The tree hands this address back in hitGeometry, which is how a hit names the mesh it belongs
  // to.
  bvh.identifier = &owner;
  ASSERT_TRUE(bvh.buildTriangles(m.vertices.data(), m.triangles.data(), std::uint32_t(m.triangles.size())));
  std::mt19937 rng(2);
  std::normal_distribution<float> dir;
  int hits = 0;
  for (int r = 0; r < 300; ++r) {
    kyxAudioRayData ray{};
    ray.origin[0] = dir(rng);
    ray.origin[1] = dir(rng);
    ray.origin[2] = dir(rng);
    for (int a = 0; a < 3; ++a) ray.direction[a] = dir(rng);
    // Only z is left, so the reciprocals of x and y are infinite in the box tests. This takes in
    // 30 of the 300 rays.
    if (r % 10 == 0) ray.direction[0] = ray.direction[1] = 0;  // along an axis
    ray.maximumDistance = 100;
    ray.hitPrimitive = -1;
    int expected = -1;
    float distance = bruteForce(m, ray, expected);
    // The scan and this copy must come before closestHit, which shortens the ray's maximumDistance
    // to the hit and writes the hit into it. A later copy would ask anyHit about a range that ends
    // at the hit.
    kyxAudioRayData any = ray;
    bool hit = bvh.closestHit(ray);
    ASSERT_EQ(hit, expected >= 0) << r;
    EXPECT_EQ(bvh.anyHit(any), hit);
    if (!hit) {
      // A miss must leave the ray as it was, so a caller can pass the same ray on to another tree.
      EXPECT_EQ(ray.hitPrimitive, -1);
      EXPECT_EQ(ray.maximumDistance, 100.0f);
      continue;
    }
    ++hits;
    EXPECT_EQ(ray.hitPrimitive, expected);
    EXPECT_FLOAT_EQ(ray.maximumDistance, distance);
    EXPECT_EQ(ray.hitGeometry, &owner);
    EXPECT_EQ(any.maximumDistance, 100.0f);  // any-hit leaves the distance
  }
  // Guards against a scene so sparse that the loop would agree on misses alone.
  EXPECT_GT(hits, 20);
}

// A fan's rays share their origin's terms and one walk of the tree: each ray asked
// about must answer what anyHit answers alone, whatever the others do, including
// rays along an axis (infinite reciprocals) and rays with no distance range.
TEST(BVH, FanHitsAnswerAsEachRayAlone) {
  Mesh m = scatter(300, 4);
  BVH bvh;
  ASSERT_TRUE(bvh.buildTriangles(m.vertices.data(), m.triangles.data(), std::uint32_t(m.triangles.size())));
  std::mt19937 rng(5);
  std::normal_distribution<float> around;
  std::uniform_real_distribution<float> reach(0.0f, 12.0f);
  int hits = 0;
  int misses = 0;
  for (int f = 0; f < 400; ++f) {
    kyxa::RayFan fan{};
    for (int a = 0; a < 3; ++a) fan.origin[a] = 2.0f * around(rng);
    fan.minimum = 1e-3f;
    fan.mask = 0;
    // Goes through each fan size from 1 to the capacity: f = 0 gives one ray, f = 1 two, and so
    // on, then starts again.
    fan.count = 1 + std::uint32_t(f % kyxa::RayFan::kCapacity);
    for (std::uint32_t r = 0; r < fan.count; ++r) {
      for (int a = 0; a < 3; ++a) fan.direction[r][a] = around(rng);
      if ((f + r) % 7 == 0) fan.direction[r][0] = fan.direction[r][2] = 0.0f;
      // Where f + r divides by 11 the range starts and ends at the minimum, so the ray has no
      // length to hit in.
      fan.maximum[r] = (f + r) % 11 == 0 ? fan.minimum : reach(rng);
    }
    // 0x55 asks about rays 0, 2, 4 and 6 only. Either mask may name rays past fan.count; the
    // expected bits stop at the count, so fanHits must ignore those.
    const std::uint32_t asked = f % 3 == 0 ? 0x55u : 0xffu;
    std::uint32_t expected = 0;
    for (std::uint32_t r = 0; r < fan.count; ++r) {
      kyxAudioRayData ray = fan.ray(r);
      if ((asked >> r & 1) && bvh.anyHit(ray)) expected |= 1u << r;
    }
    ASSERT_EQ(bvh.fanHits(fan, asked), expected) << f;
    hits += __builtin_popcount(expected);
    // Counts the asked rays that exist and missed. With 3 rays, mask 0x55 and only ray 0 hitting:
    // 0x55 & 7 = 5, less bit 0 leaves 4, one miss.
    misses += __builtin_popcount(asked & ((1u << fan.count) - 1u) & ~expected);
  }
  EXPECT_GT(hits, 100);
  EXPECT_GT(misses, 200);
  // A tree that was never built, given a fan of no rays, answers 0 even with eight bits asked.
  EXPECT_EQ(BVH().fanHits(kyxa::RayFan{}, 0xffu), 0u);
}

// A ray with zero x and z running in the plane of its child box's low x face meets
// the triangle's edge there: the slab it runs inside of (0 x infinity) must stay
// open, alone and in a fan.
TEST(BVH, RaysInsideABoxFaceReachTheEdgeThere) {
  // The triangle lies flat at y = 5 with one edge along x = 0. The ray starts at (0, 0, 0.5) and
  // climbs along y, meeting that edge at (0, 5, 0.5). Its x slab gives (0 - 0) x infinity, which
  // is NaN, and a comparison that fails on NaN would lose the hit.
  const float vertices[] = {0, 5, 0, 2, 5, 0, 0, 5, 2};
  const BVH::Triangle triangle{0, 1, 2};
  BVH bvh;
  ASSERT_TRUE(bvh.buildTriangles(vertices, &triangle, 1));
  kyxa::RayFan fan{};
  fan.origin[2] = 0.5f;
  fan.direction[0][1] = 1.0f;
  fan.maximum[0] = 10.0f;
  fan.minimum = 1e-3f;
  fan.count = 1;
  kyxAudioRayData ray = fan.ray(0);
  EXPECT_TRUE(bvh.anyHit(ray));
  EXPECT_EQ(bvh.fanHits(fan, 1), 1u);
}

TEST(BVH, BoxQueriesFindEveryOverlap) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> where(0, 10), size(0.1f, 1.0f);
  std::vector<BVH::Box> boxes(200);
  for (auto& b : boxes) {
    for (int a = 0; a < 3; ++a) {
      b.minimum[a] = where(rng);
      b.maximum[a] = b.minimum[a] + size(rng);
    }
  }
  BVH bvh;
  ASSERT_TRUE(bvh.buildBoxes(boxes.data(), std::uint32_t(boxes.size())));
  for (int q = 0; q < 50; ++q) {
    BVH::Box query;
    for (int a = 0; a < 3; ++a) {
      query.minimum[a] = where(rng);
      query.maximum[a] = query.minimum[a] + 2 * size(rng);
    }
    std::vector<std::uint32_t> found;
    // The tree answers in the order of its walk, so the result is sorted before it is compared
    // with the ascending scan. Touching faces count as overlap in both.
    bvh.collectOverlaps(query, found);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
      bool overlap = true;
      for (int a = 0; a < 3; ++a)
        overlap = overlap && query.minimum[a] <= boxes[i].maximum[a] && boxes[i].minimum[a] <= query.maximum[a];
      if (overlap) expected.push_back(i);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << q;
    EXPECT_EQ(bvh.overlapsAny(query), !expected.empty());
  }
  kyxAudioRayData ray{};
  ray.direction[0] = 1;
  ray.maximumDistance = 100;
  EXPECT_FALSE(bvh.closestHit(ray));  // boxes are no ray targets
}

TEST(BVH, RefitFollowsMovedBoxesAndRaysVisitCrossedLeaves) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> where(0, 10), shift(-3, 3);
  std::vector<BVH::Box> boxes(64);
  for (auto& b : boxes) {
    for (int a = 0; a < 3; ++a) b.minimum[a] = where(rng), b.maximum[a] = b.minimum[a] + 0.5f;
  }
  BVH bvh;
  ASSERT_TRUE(bvh.buildBoxes(boxes.data(), std::uint32_t(boxes.size())));
  for (auto& b : boxes) {
    const float d[3] = {shift(rng), shift(rng), shift(rng)};
    for (int a = 0; a < 3; ++a) b.minimum[a] += d[a], b.maximum[a] += d[a];
  }
  // The boxes were moved in place and refit takes no arguments: the tree reads them through the
  // pointer given to buildBoxes, so the vector must keep its storage and count until then.
  bvh.refit();
  // Minima started in 0..10 and moved by at most 3, and each box is 0.5 wide, so all lie within
  // -3..13.5 and this box holds them.
  BVH::Box everything{{-5, -5, -5}, {15, 15, 15}};
  std::vector<std::uint32_t> found;
  bvh.collectOverlaps(everything, found);
  EXPECT_EQ(found.size(), boxes.size());
  BVH::Box bounds;
  bvh.bounds(bounds);
  for (int a = 0; a < 3; ++a) {
    float lo = 1e30f, hi = -1e30f;
    for (const auto& b : boxes) lo = std::min(lo, b.minimum[a]), hi = std::max(hi, b.maximum[a]);
    // Exact equality is meant: the root's bounds are the plain minimum and maximum of the boxes,
    // with no padding.
    EXPECT_EQ(bounds.minimum[a], lo);
    EXPECT_EQ(bounds.maximum[a], hi);
  }
  // A ray along x through a box's centre visits that box.
  const BVH::Box& target = boxes[7];
  kyxAudioRayData ray{};
  // Starts left of the lowest possible box edge at -3 and reaches x = 80, so the target is crossed
  // wherever it moved.
  ray.origin[0] = -20;
  ray.origin[1] = 0.5f * (target.minimum[1] + target.maximum[1]);
  ray.origin[2] = 0.5f * (target.minimum[2] + target.maximum[2]);
  ray.direction[0] = 1;
  ray.maximumDistance = 100;
  std::vector<std::uint32_t> visited;
  bvh.visitAlongRay(
      ray,
      [](void* user, std::uint32_t primitive, kyxAudioRayData&) {
        static_cast<std::vector<std::uint32_t>*>(user)->push_back(primitive);
        // The visitor only records and answers false, so no box counts as a hit that could end the
        // walk before the target.
        return false;
      },
      &visited);
  EXPECT_NE(std::find(visited.begin(), visited.end(), 7u), visited.end());
}

TEST(BVH, TriangleBoxQueriesAndEmptyTrees) {
  Mesh m = scatter(100, 4);
  BVH bvh;
  ASSERT_TRUE(bvh.buildTriangles(m.vertices.data(), m.triangles.data(), 100));
  for (std::size_t t = 0; t < 100; t += 9) {
    // Takes the first corner of triangle t, nine floats to a triangle: t = 9 starts at float 81. A
    // box 0.02 wide around a corner must find that triangle; it may find neighbours too, so only
    // membership is checked.
    const float* a = &m.vertices[9 * t];
    BVH::Box around{{a[0] - 0.01f, a[1] - 0.01f, a[2] - 0.01f}, {a[0] + 0.01f, a[1] + 0.01f, a[2] + 0.01f}};
    std::vector<std::uint32_t> found;
    bvh.collectOverlaps(around, found);
    EXPECT_NE(std::find(found.begin(), found.end(), std::uint32_t(t)), found.end()) << t;
    EXPECT_TRUE(bvh.overlapsAny(around));
  }
  BVH::Box far{{50, 50, 50}, {51, 51, 51}};
  EXPECT_FALSE(bvh.overlapsAny(far));
  BVH empty;
  // A null pointer is accepted with a count of zero, and the build still succeeds.
  ASSERT_TRUE(empty.buildBoxes(nullptr, 0));
  BVH::Box bounds;
  empty.bounds(bounds);
  // Empty bounds are inverted, minimum above maximum, so they cannot be taken for a box at the
  // origin.
  EXPECT_GT(bounds.minimum[0], bounds.maximum[0]);
  std::vector<std::uint32_t> none;
  empty.collectOverlaps(far, none);
  EXPECT_TRUE(none.empty());
}

// The box hierarchy answers box queries as a scan of every box does (closed
// comparisons), and a ray crossing its boxes never reports a hit.
TEST(BoxBVH, BoxQueriesAgreeWithAScanAndRaysNeverHit) {
  std::mt19937 random(11);
  // Sizes start at 0, so very thin boxes can occur among both the stored boxes and the queries.
  std::uniform_real_distribution<float> place(-50.0f, 50.0f), size(0.0f, 8.0f);
  const auto randomBox = [&] {
    kyxa::BVH::Box box;
    for (int a = 0; a < 3; ++a) {
      box.minimum[a] = place(random);
      box.maximum[a] = box.minimum[a] + size(random);
    }
    return box;
  };
  kyxa::BoxBVH hierarchy;
  for (int i = 0; i < 300; ++i) hierarchy.boxes.push_back(randomBox());
  ASSERT_TRUE(hierarchy.build());
  std::vector<std::uint32_t> found;
  for (int q = 0; q < 1000; ++q) {
    const kyxa::BVH::Box query = randomBox();
    std::vector<std::uint32_t> scanned;
    for (std::uint32_t i = 0; i < hierarchy.boxes.size(); ++i) {
      const kyxa::BVH::Box& b = hierarchy.boxes[i];
      bool meets = true;
      for (int a = 0; a < 3; ++a) meets = meets && query.minimum[a] <= b.maximum[a] && b.minimum[a] <= query.maximum[a];
      if (meets) scanned.push_back(i);
    }
    found.clear();
    hierarchy.collectBox(query, found);
    // Compared without sorting, unlike the BVH queries above: collectBox must answer in ascending
    // index order.
    ASSERT_EQ(found, scanned) << q;
    EXPECT_EQ(hierarchy.overlapsBox(query), !scanned.empty()) << q;
  }
  for (int r = 0; r < 100; ++r) {
    kyxAudioRayData ray{};
    for (int a = 0; a < 3; ++a) ray.origin[a] = place(random), ray.direction[a] = place(random);
    ray.minimumDistance = 0.0f;
    ray.maximumDistance = 1e6f;
    ray.hitPrimitive = -1;
    // Even a closest-hit query over boxes must leave the ray's primitive and distance untouched,
    // since the same ray serves both calls and the checks after them.
    EXPECT_FALSE(hierarchy.intersectClosest(ray));
    EXPECT_FALSE(hierarchy.intersectAny(ray));
    EXPECT_EQ(ray.hitPrimitive, -1);
    EXPECT_EQ(ray.maximumDistance, 1e6f);
  }
}

// The scene update's rule: built at the first refresh, refitted while the count
// stays, rebuilt when it changes or the interval has passed.
TEST(BoxBVH, RefreshRebuildsOnlyWhenTheRuleSays) {
  kyxa::BoxBVH hierarchy;
  hierarchy.boxes.push_back({{0, 0, 0}, {1, 1, 1}});
  ASSERT_TRUE(hierarchy.refresh(0.1f, 0, 1.0f));
  ASSERT_TRUE(hierarchy.built());
  hierarchy.boxes[0] = {{5, 5, 5}, {6, 6, 6}};  // moved: a refit follows
  ASSERT_TRUE(hierarchy.refresh(0.1f, 0, 1.0f));
  // A query whose minimum equals its maximum is a single point; closed comparisons let it meet the
  // box around it.
  EXPECT_TRUE(hierarchy.overlapsBox({{5.5f, 5.5f, 5.5f}, {5.5f, 5.5f, 5.5f}}));
  // The old place must be empty, which fails if the tree still held the bounds from before the
  // move.
  EXPECT_FALSE(hierarchy.overlapsBox({{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}));
  hierarchy.boxes.push_back({{0, 0, 0}, {1, 1, 1}});  // one more: rebuilt
  ASSERT_TRUE(hierarchy.refresh(0.1f, 0, 1.0f));
  // builtCount follows the last build, so 2 shows that the added box caused a rebuild and not a
  // refit.
  EXPECT_EQ(hierarchy.builtCount(), 2u);
  EXPECT_TRUE(hierarchy.overlapsBox({{0.5f, 0.5f, 0.5f}, {0.6f, 0.6f, 0.6f}}));
}

}  // namespace
