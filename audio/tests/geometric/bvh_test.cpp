#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometric/bvh.h"

namespace {

using kyxa::BVH;

struct Mesh {
  std::vector<float> vertices;
  std::vector<BVH::Triangle> triangles;
};

// Small random triangles scattered in a cube.
Mesh scatter(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> where(-5, 5), size(-0.6f, 0.6f);
  Mesh m;
  for (std::size_t t = 0; t < count; ++t) {
    float c[3] = {where(rng), where(rng), where(rng)};
    for (int v = 0; v < 3; ++v)
      for (int a = 0; a < 3; ++a) m.vertices.push_back(c[a] + size(rng));
    m.triangles.push_back({3 * t, 3 * t + 1, 3 * t + 2});
  }
  return m;
}

// Brute-force nearest hit with the same test.
float bruteForce(const Mesh& m, const kyxAudioRayData& ray, int& index) {
  float best = ray.maximumDistance;
  index = -1;
  for (std::size_t t = 0; t < m.triangles.size(); ++t) {
    const float* a = &m.vertices[3 * m.triangles[t][0]];
    const float* b = &m.vertices[3 * m.triangles[t][1]];
    const float* c = &m.vertices[3 * m.triangles[t][2]];
    float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float* d = ray.direction;
    float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (det == 0) continue;
    float s[3] = {ray.origin[0] - a[0], ray.origin[1] - a[1], ray.origin[2] - a[2]};
    float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
    float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    float tt = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
    if (u > -1e-6f && v > -1e-6f && u + v < 1.000001f && tt > ray.minimumDistance && tt < best) {
      best = tt;
      index = int(t);
    }
  }
  return best;
}

TEST(BVH, ClosestAndAnyHitAgreeWithBruteForce) {
  Mesh m = scatter(300, 1);
  BVH bvh;
  int owner = 0;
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
    if (r % 10 == 0) ray.direction[0] = ray.direction[1] = 0;  // along an axis
    ray.maximumDistance = 100;
    ray.hitPrimitive = -1;
    int expected = -1;
    float distance = bruteForce(m, ray, expected);
    kyxAudioRayData any = ray;
    bool hit = bvh.closestHit(ray);
    ASSERT_EQ(hit, expected >= 0) << r;
    EXPECT_EQ(bvh.anyHit(any), hit);
    if (!hit) {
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
  EXPECT_GT(hits, 20);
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

TEST(BVH, TriangleBoxQueriesAndEmptyTrees) {
  Mesh m = scatter(100, 4);
  BVH bvh;
  ASSERT_TRUE(bvh.buildTriangles(m.vertices.data(), m.triangles.data(), 100));
  for (std::size_t t = 0; t < 100; t += 9) {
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
  ASSERT_TRUE(empty.buildBoxes(nullptr, 0));
  BVH::Box bounds;
  empty.bounds(bounds);
  EXPECT_GT(bounds.minimum[0], bounds.maximum[0]);
  std::vector<std::uint32_t> none;
  empty.collectOverlaps(far, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
