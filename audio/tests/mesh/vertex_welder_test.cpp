/*
 * Welds lists of four-float vertices and checks the remap, which gives for each vertex the index
 * of an earlier vertex it merges into, or its own index. A serial weld, run without a pool, is
 * checked against hand-written remaps and then serves as the reference for welds split into jobs.
 * Those can leave chains in the remap, so they are flattened before the comparison. An allocation
 * hook shows from outside whether jobs ran, and makes memory run out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "mesh_simplification/vertex_welder.h"
#include "platform/thread_pool.h"
#include "support/allocation_hooks.h"

namespace {

using kyxa::math::VertexWelder;

std::vector<std::uint32_t> weld(const std::vector<float>& vertices, VertexWelder::Parameters parameters) {
  VertexWelder welder;
  kyxa::AlignedArray<std::uint32_t> remap;
  // A failed weld is recorded without ending the test, and whatever the remap then holds is
  // returned.
  EXPECT_TRUE(welder.weld(vertices.data(), std::uint32_t(vertices.size() / 4), parameters, remap));
  return {remap.begin(), remap.end()};
}

VertexWelder::Parameters tolerance(float t) {
  VertexWelder::Parameters p;
  p.tolerance = t;
  return p;
}

// Follows each entry down to its representative.
std::vector<std::uint32_t> resolved(std::vector<std::uint32_t> remap) {
  for (std::uint32_t i = 0; i < remap.size(); ++i) {
    EXPECT_LE(remap[i], i);
    // Entries never point forward, so the one read here has already been resolved and a single
    // step is enough: {0, 0, 1} becomes {0, 0, 0}.
    remap[i] = remap[remap[i]];
  }
  return remap;
}

TEST(VertexWelder, WeldsBySerialRules) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float tolerance;
    std::vector<float> vertices;
    std::vector<std::uint32_t> remap;
  };
  // Distances must be below the tolerance: 0.05 apart welds at 0.1, but 0.5 apart stays two
  // vertices at 0.5. A NaN compares unequal even to itself, so such a vertex joins no other.
  const std::vector<Case> cases = {
      {"no vertices", 0, {}, {}},
      {"exact duplicates", 0, {1, 2, 3, 0, 4, 5, 6, 0, 1, 2, 3, 0}, {0, 1, 0}},
      {"negative tolerance is exact", -1, {0, 0, 0, 0, 0.001f, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0}},
      {"NaN tolerance is exact", nan, {0, 0, 0, 0, 0.001f, 0, 0, 0}, {0, 1}},
      {"all equal", 0, {2, 2, 2, 0, 2, 2, 2, 0, 2, 2, 2, 0}, {0, 0, 0}},
      {"w takes part", 0, {1, 1, 1, 0, 1, 1, 1, 1}, {0, 1}},
      {"NaN positions stay their own", 0, {nan, 0, 0, 0, nan, 0, 0, 0, 1, 1, 1, 0}, {0, 1, 2}},
      {"NaN positions stay their own with a tolerance", 0.1f, {nan, 0, 0, 0, nan, 0, 0, 0}, {0, 1}},
      {"within the tolerance", 0.1f, {0, 0, 0, 0, 0.05f, 0, 0, 0}, {0, 0}},
      {"exactly the tolerance apart", 0.5f, {0, 0, 0, 0, 0.5f, 0, 0, 0}, {0, 1}},
      // 2 is nearer to 1 than to 0, but 0 comes first in their shared cell.
      {"first found, not nearest", 0.5f, {0, 0, 0, 0, 0.9f, 0, 0, 0, 0.48f, 0, 0, 0}, {0, 1, 0}},
      {"huge coordinates", 1e-3f, {3e38f, 0, 0, 0, -3e38f, 0, 0, 0, 3e38f, 0, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(weld(c.vertices, tolerance(c.tolerance)), c.remap);
  }
  // Zero vertices ask for more buckets than one vertex does, 23 against 2.
  EXPECT_EQ(VertexWelder::bucketCountFor(0), 23u);
  EXPECT_EQ(VertexWelder::bucketCountFor(1), 2u);
  EXPECT_EQ(VertexWelder::bucketCountFor(131072), 196613u);
}

// Points on a lattice, each repeated (or jittered) in a later, far-away position
// of the list so that copies fall into different jobs' ranges.
std::vector<float> latticeWithCopies(std::uint32_t n, float jitter) {
  std::vector<float> v;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> shake(-jitter, jitter);
  for (int copy = 0; copy < 2; ++copy) {
    for (std::uint32_t i = 0; i < n; ++i) {
      // x runs fastest, then y, then z: i = 4160 gives (0, 1, 1). The copy of point i lands at
      // index n + i, and only its x is shaken.
      const float x = float(i % 64), y = float((i / 64) % 64), z = float(i / 4096);
      v.insert(v.end(), {x + (copy ? shake(rng) : 0), y, z, 0});
    }
  }
  return v;
}

TEST(VertexWelder, JobsWeldCopiesInOtherRangesLikeTheSerialPass) {
  kyxa::ThreadPool pool("KYXA MeshWorker");
  pool.setThreadCount(4, false);
  ASSERT_TRUE(pool.start());
  struct Case {
    float tolerance, jitter;
  };
  for (const Case& c : {Case{0, 0}, Case{0.01f, 0.004f}}) {
    SCOPED_TRACE(c.tolerance);
    // This makes 40,000 vertices against a threshold of 1000. The jitter of 0.004 is below the
    // tolerance of 0.01 and lattice points lie 1 apart, so a copy can weld only to its own
    // original.
    const std::vector<float> vertices = latticeWithCopies(20000, c.jitter);
    VertexWelder::Parameters serial = tolerance(c.tolerance);
    const auto expected = weld(vertices, serial);
    for (std::uint64_t threads : {0u, 2u, 4u}) {
      VertexWelder::Parameters parallel = serial;
      parallel.threadPool = &pool;
      parallel.threadCount = threads;
      parallel.parallelThreshold = 1000;
      EXPECT_EQ(resolved(weld(vertices, parallel)), expected) << threads;
    }
  }
  pool.stop();
}

TEST(VertexWelder, JobsStartPastTheThreshold) {
  // Every vertex distinct: jobs show only in the allocations their tables make.
  kyxa::ThreadPool pool("KYXA MeshWorker");
  pool.setThreadCount(2, false);
  ASSERT_TRUE(pool.start());
  struct Case {
    float tolerance;
    std::uint32_t count;
    bool jobs;
  };
  // With the threshold at 100, a weld with a tolerance uses jobs from 101 vertices, while an exact
  // one waits for twice the threshold and uses them from 201.
  const Case cases[] = {{0.01f, 100, false}, {0.01f, 101, true}, {0, 200, false}, {0, 201, true}};
  for (const Case& c : cases) {
    std::vector<float> vertices;
    for (std::uint32_t i = 0; i < c.count; ++i) vertices.insert(vertices.end(), {float(i), 0, 0, 0});
    VertexWelder::Parameters p = tolerance(c.tolerance);
    p.threadPool = &pool;
    p.threadCount = 2;
    p.parallelThreshold = 100;
    VertexWelder welder;
    kyxa::AlignedArray<std::uint32_t> remap;
    // The limit is high enough not to be reached; the hook is here for its count.
    LimitedAllocations hooks(1000);
    ASSERT_TRUE(welder.weld(vertices.data(), c.count, p, remap));
    // Serial: the remap and one table; with jobs: a table per job.
    EXPECT_EQ(LimitedAllocations::made() > 2, c.jobs) << c.tolerance << " " << c.count;
  }
  pool.stop();
}

TEST(VertexWelder, FailsCleanlyWhenMemoryIsShort) {
  const std::vector<float> vertices = latticeWithCopies(500, 0);
  // A serial weld allocates the remap and one table, so 0 fails the first allocation and 1 the
  // second.
  for (std::uint64_t allowed : {0u, 1u}) {
    VertexWelder welder;
    kyxa::AlignedArray<std::uint32_t> remap;
    LimitedAllocations hooks(allowed);
    EXPECT_FALSE(welder.weld(vertices.data(), 1000, tolerance(0.1f), remap)) << allowed;
  }
}

}  // namespace
