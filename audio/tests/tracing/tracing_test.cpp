#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "geometric/block_allocator.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "propagation/tracing/bidirectional_walk.h"
#include "propagation/tracing/listener_walk.h"
#include "propagation/tracing/reflection_key.h"
#include "propagation/tracing/tracing_dispatch.h"
#include "tracing/decay_fit.h"
#include "tracing/tracing_fixture.h"

namespace {

using namespace kyxa;
using kyxa::testing::TracingScene;

constexpr float kAirExponent = TracingScene::kAirExponent;
constexpr std::uint32_t kTracing = 0x2;
constexpr std::uint32_t kBidirectional = 0x4000;

// One listener and one source 3 m apart in the box, away from the walls.
struct TracingTest : ::testing::Test, TracingScene {
  TracingTest() : group(placeListenerAndSource(*this)) {}

  static SourceGroup& placeListenerAndSource(TracingScene& scene) {
    scene.setListener({3.5f, 3.0f, 1.4f}, 1.5f);
    scene.addSource({6.5f, 3.0f, 1.6f}, 1.5f);
    return *scene.groups[0];
  }

  void trace(std::uint64_t workers, float quality, bool bidirectional = false) {
    group.response.reset();
    context.pool = workers >= 2 ? &pool : nullptr;
    prepareTracingThreads(context, workers, true);
    if (workers >= 2) pool.start();
    context.settings.qualityFactor = quality;
    snapshot.listeners[0].estimate = 1.0f;
    snapshot.virtualSources[0].estimate = 1.0f;
    if (bidirectional) {
      tracePaths(context, snapshot, kTracing | kBidirectional);
    } else {
      dispatchListenerRays(context, snapshot, plainListenerWalkJob);
    }
  }

  double totalEnergy(int band) const {
    double sum = 0.0;
    for (float e : bandCurve(band)) sum += e;
    return sum;
  }

  std::vector<float> bandCurve(int band) const { return kyxa::testing::bandCurve(group.response, band); }
  double reverberationTime(int band) const { return kyxa::testing::reverberationTime(group.response, band); }
  double eyring() const { return kyxa::testing::boxRoomTimes(room.size, room.absorption, kAirExponent).eyring; }
  double sabine() const { return kyxa::testing::boxRoomTimes(room.size, room.absorption, kAirExponent).sabine; }

  // The listener's rays towards the source, their arrivals kept in the worker's
  // buffer.
  PathTracingTask listenerTask() {
    PathTracingTask task;
    task.snapshot = &snapshot;
    task.origin = &snapshot.listeners[0];
    task.receivers = snapshot.virtualSources.data();
    task.results = snapshot.activeGroups.data();
    task.condition = &context.condition;
    task.receiverCount = 1;
    task.segmentBudget = 200;
    task.maximumDelay = 1.5f;
    task.energyScale = 1.0f;
    task.rayOffset = 1e-4f;
    return task;
  }

  SourceGroup& group;
  ThreadPool pool{"KYXA Worker"};
  TracingContext context;
};

// The spread of the free path lengths in this flat room lengthens the decay beyond
// Eyring's (by about 14 to 15 % at alpha 0.5, whatever the scattering), hence the
// wider bound there; quality 8 keeps the trace's own spread (about 1.5 % at quality
// 4) inside it.
TEST_F(TracingTest, ReverberationTimeFollowsEyring) {
  struct Case {
    float absorption;
    std::uint64_t workers;
    double tolerance;
  };
  for (const Case c : {Case{0.3f, 1, 0.1}, Case{0.5f, 1, 0.16}, Case{0.3f, 2, 0.1}, Case{0.5f, 2, 0.16}}) {
    room.absorption = c.absorption;
    trace(c.workers, 8.0f);
    for (int band = 0; band < 4; ++band) {
      const double t = reverberationTime(band);
      EXPECT_NEAR(t, eyring(), c.tolerance * eyring()) << "alpha " << c.absorption << " W " << c.workers << " band " << band;
      if (c.absorption == 0.5f) {
        EXPECT_LT(std::fabs(t - eyring()), std::fabs(t - sabine()));
      }
    }
  }
}

// Source walks with their stored vertices and the listener walks connecting to them
// estimate the same response as the plain walks: the same decay, the same level
// within the noise and the clamping at the energy floor.
TEST_F(TracingTest, BidirectionalWalksGiveThePlainResponse) {
  for (const float absorption : {0.3f, 0.5f}) {
    room.absorption = absorption;
    trace(1, 4.0f);
    const double plainEnergy = totalEnergy(1);
    double plain[4];
    for (int band = 0; band < 4; ++band) plain[band] = reverberationTime(band);
    trace(1, 4.0f, true);
    EXPECT_NEAR(totalEnergy(1), plainEnergy, 0.15 * plainEnergy) << absorption;
    for (int band = 0; band < 4; ++band) {
      const double t = reverberationTime(band);
      EXPECT_NEAR(t, plain[band], 0.1 * plain[band]) << "alpha " << absorption << " band " << band;
      if (absorption == 0.5f) {
        EXPECT_LT(std::fabs(t - eyring()), std::fabs(t - sabine()));
      }
    }
  }
}

// However few vertices the source walks store, the bidirectional walks weigh only
// the ways that exist: long paths, which no source walk reaches far enough to build
// from its side, keep their energy, and the decay stays the plain walks'. With no
// vertex stored at all (one per ray at half quality rounds to none) the next event
// is the only way and keeps the plain walks' energy.
TEST_F(TracingTest, FewStoredVerticesKeepThePlainDecay) {
  room.absorption = 0.3f;
  trace(1, 4.0f);
  const double plainEnergy = totalEnergy(1);
  double plain[4];
  for (int band = 0; band < 4; ++band) plain[band] = reverberationTime(band);
  for (const std::uint64_t stored : {1u, 3u, 10u}) {
    context.settings.storedVertices = stored;
    trace(1, 1.0f, true);
    for (int band = 0; band < 4; ++band)
      EXPECT_NEAR(reverberationTime(band), plain[band], 0.05 * plain[band]) << "stored " << stored << " band " << band;
  }
  context.settings.storedVertices = 1;
  context.settings.listenerRayBase *= 8;  // the plain walks' ray count at half quality
  trace(1, 0.5f, true);
  EXPECT_NEAR(totalEnergy(1), plainEnergy, 0.1 * plainEnergy);
  for (int band = 0; band < 4; ++band) EXPECT_NEAR(reverberationTime(band), plain[band], 0.05 * plain[band]) << band;
}

// The traced energy, against the unit-power source's direct sound of 1/(4 pi r^2),
// has the diffuse field's level 4 (1 - alpha) / A, with A between Eyring's
// -S ln(1 - alpha) and Sabine's S alpha, for both walks.
TEST_F(TracingTest, TracedEnergyHasTheDiffuseFieldsLevel) {
  const double s = 2.0 * (double(room.size[0]) * room.size[1] + double(room.size[0]) * room.size[2] +
                          double(room.size[1]) * room.size[2]);
  for (const float absorption : {0.3f, 0.5f}) {
    room.absorption = absorption;
    const double a = absorption;
    const double level = 0.5 * (4.0 * (1.0 - a) / (s * a) + 4.0 * (1.0 - a) / (-s * std::log(1.0 - a)));
    for (const bool bidirectional : {false, true}) {
      trace(1, 4.0f, bidirectional);
      EXPECT_NEAR(totalEnergy(1), level, 0.2 * level) << "alpha " << a << " bidirectional " << bidirectional;
    }
  }
}

// Every first reflection on a wall carries that wall's key: each wall gets its own
// entry in the group's path map, at no earlier than its image source's delay, and
// the same entries come back when the rays are traced again.
TEST_F(TracingTest, FirstReflectionsFillThePathMapWithOneKeyPerWall) {
  const float* l = snapshot.listeners[0].position;
  const float* s = snapshot.virtualSources[0].position;
  struct Wall {
    std::uint32_t key;
    double imageDelay;
  };
  std::vector<Wall> walls;
  std::set<std::uint32_t> keys;
  for (int axis = 0; axis < 3; ++axis) {
    for (const float at : {0.0f, room.size[axis]}) {
      float point[4] = {l[0], l[1], l[2], 0.0f};
      float normal[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      point[axis] = at;
      normal[axis] = at == 0.0f ? 1.0f : -1.0f;
      double squared = 0.0;
      for (int i = 0; i < 3; ++i) {
        const double image = i == axis ? 2.0 * at - s[i] : s[i];
        squared += (image - l[i]) * (image - l[i]);
      }
      walls.push_back({tracing::reflectionKeyTerm(snapshot, SurfaceHit{}, point, normal), std::sqrt(squared) / 343.0});
      keys.insert(walls.back().key);
    }
  }
  ASSERT_EQ(keys.size(), 6u);
  for (const auto& [quality, bidirectional] : {std::pair{1.0f, false}, std::pair{2.0f, false}, std::pair{1.0f, true}}) {
    trace(1, quality, bidirectional);
    PathEnergyMap& paths = group.response.pathMap;
    EXPECT_GT(paths.size(), 6u);  // second reflections too
    for (const Wall& wall : walls) {
      const PathEntry* entry = paths.find(wall.key);
      ASSERT_NE(entry, nullptr) << wall.key << " quality " << quality << " bidirectional " << bidirectional;
      EXPECT_GT(paths.accumulator(entry->accumulator)[0], 0.0f);
      EXPECT_GE(paths.meanTime(*entry), 0.999 * wall.imageDelay);
      EXPECT_LT(paths.meanTime(*entry), 2.0 * wall.imageDelay);
    }
  }
}

// Paths of one and two surfaces only: the listener walks make two casts, the source
// walks store their first hit. A path of two surfaces is then built two ways (the
// next event from the listener's second hit, the first hit joined to a stored
// vertex), and their weights share it: the bidirectional walks carry the plain
// walks' energy, for a point source and for spheres glowing evenly over their
// surface.
TEST_F(TracingTest, WaysOfBuildingAPathShareItsEnergy) {
  PathTracingTask task = listenerTask();
  task.segmentBudget = 2;
  SourceVertexBuffer stored;
  PathTracingTask sourceTask = task;
  sourceTask.origin = &snapshot.virtualSources[0];
  sourceTask.vertices = &stored;
  sourceTask.segmentBudget = 1;
  sourceTask.energyScale = 1.0f / 2000.0f;  // each stored row stands for one of the rays
  task.vertices = &stored;
  struct Case {
    float radius;
    float absorption;
  };
  for (const Case c : {Case{0.0f, 0.3f}, Case{0.0f, 0.7f}, Case{0.2f, 0.3f}, Case{0.5f, 0.3f}, Case{0.5f, 0.7f}}) {
    room.absorption = c.absorption;
    snapshot.virtualSources[0].radius = c.radius;
    TracingThreadState scratch;
    stored.resize(2000, 1);
    for (std::uint32_t row = 0; row < stored.rows; ++row) walkFromSource(sourceTask, row, scratch);
    double total[2] = {0.0, 0.0};
    int index = 0;
    for (auto walkRay : {walkFromListener, walkFromListenerBidirectional}) {
      scratch.arrivals[0].clear();
      for (int ray = 0; ray < 20000; ++ray) walkRay(task, scratch);
      for (const StreamedArrival& a : scratch.arrivals[0]) total[index] += a.arrival.bandEnergies[0];
      ++index;
    }
    EXPECT_NEAR(total[1], total[0], 0.05 * total[0]) << "radius " << c.radius << " alpha " << c.absorption;
  }
}

TEST_F(TracingTest, SourceWalkThatMissesStoresNoVertex) {
  room.open = true;
  trace(1, 1.0f, true);
  const SourceVertexBuffer& buffer = context.vertexBuffers[0];
  ASSERT_GT(buffer.rows, 0u);
  EXPECT_EQ(buffer.rowSize, 10u);
  for (std::uint32_t r = 0; r < buffer.rows; ++r) EXPECT_EQ(buffer.counts[r], 0u);
  EXPECT_FLOAT_EQ(snapshot.virtualSources[0].estimate, 0.1f);  // one cast of the ten each ray may make
}

TEST_F(TracingTest, FixedSeedsRepeatForAFixedWorkerCount) {
  for (const auto& [workers, bidirectional] : {std::pair{1u, false}, std::pair{2u, false}, std::pair{1u, true},
                                              std::pair{2u, true}}) {
    trace(workers, 1.0f, bidirectional);
    const std::vector<float> first = bandCurve(1);
    trace(workers, 1.0f, bidirectional);
    const std::vector<float> second = bandCurve(1);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t j = 0; j < first.size(); ++j) EXPECT_NEAR(first[j], second[j], 1e-5f * (first[j] + 1e-12f));
  }
}

TEST_F(TracingTest, InlineRunCreatesNoJobsAndMeasuresTheFraction) {
  trace(1, 1.0f);
  EXPECT_TRUE(context.jobs.empty());
  EXPECT_GT(group.response.coarseUsed, 0u);
  const float fraction = snapshot.listeners[0].estimate;
  EXPECT_GT(fraction, 0.3f);
  EXPECT_LE(fraction, 1.0f);
}

TEST_F(TracingTest, WorkersGetOneChunkEachAndStreamTheirArrivals) {
  trace(2, 4.0f);
  EXPECT_GT(context.streamedBlocks, 0u);  // collected while the jobs ran
  EXPECT_GE(context.smallestBlock, TracingThreadState::kStreamBlock);
  trace(2, 1.0f);
  EXPECT_EQ(context.jobs.size(), 2u);
  std::uint64_t rays = 0;
  for (const PathTracingJob& job : context.jobs) rays += job.task.rayCount;
  EXPECT_EQ(rays, 500u);
  for (const auto& state : context.threads) {
    EXPECT_TRUE(state->arrivals[0].empty());
    EXPECT_TRUE(state->arrivals[1].empty());
  }
  EXPECT_GT(group.response.coarseUsed, 0u);
}

// A target with fewer rays than a chunk per worker gets fewer chunks; the workers
// left without one add no budget to its fraction, whatever an earlier update left
// them.
TEST_F(TracingTest, TargetWithFewRaysGetsFewerChunksThanWorkers) {
  struct Case {
    std::uint64_t workers, rays, chunks;
  };
  for (const Case c : {Case{2, 1, 1}, Case{3, 2, 2}, Case{4, 5, 3}}) {
    context.settings.listenerRayBase = 500;
    trace(c.workers, 1.0f);  // every worker gets a chunk
    context.settings.listenerRayBase = c.rays;
    context.settings.listenerRayMinimum = 1;
    trace(c.workers, 1.0f);
    ASSERT_EQ(context.jobs.size(), c.chunks) << c.workers << " " << c.rays;
    std::int64_t segments = 0;
    for (std::uint64_t k = 0; k < c.workers; ++k) {
      const TargetCounter& counter = context.threads[k]->counters[0];
      // A job's casts go to the worker that ran it, its budget to its chunk's worker.
      EXPECT_EQ(counter.budget, k < c.chunks ? std::int64_t(context.jobs[k].task.rayCount * 200) : 0);
      segments += counter.segments;
    }
    ASSERT_GT(segments, 0);
    EXPECT_FLOAT_EQ(snapshot.listeners[0].estimate, float(double(segments) / double(c.rays * 200)));
  }
}

// With no vertex stored per source ray, or the bidirectional flag clear, the stage
// runs no source walk and traces the plain walks' response.
TEST_F(TracingTest, NoStoredVerticesOrNoBidirectionalFlagTraceThePlainWalks) {
  trace(1, 1.0f);
  const std::vector<float> plain = bandCurve(1);
  ASSERT_FALSE(plain.empty());
  struct Case {
    std::uint64_t stored;
    std::uint32_t flags;
  };
  for (const Case c : {Case{0, kTracing | kBidirectional}, Case{10, kTracing}}) {
    context.settings.storedVertices = c.stored;
    group.response.reset();
    snapshot.listeners[0].estimate = 1.0f;
    snapshot.virtualSources[0].estimate = 1.0f;
    tracePaths(context, snapshot, c.flags);
    EXPECT_TRUE(context.vertexBuffers.empty()) << c.stored;
    EXPECT_EQ(bandCurve(1), plain) << c.stored;
  }
}

TEST_F(TracingTest, WorkersPathsMergeIntoTheSnapshotsCacheAndTracingOffClearsIt) {
  PathCache cache;
  cache.setCapacity(200);
  context.pathCache = &cache;
  context.pool = &pool;
  prepareTracingThreads(context, 2, true);
  pool.start();
  context.threads[1]->paths.acquire(77, 2.0f)->receiverIndex = 0;
  context.threads[0]->paths.acquire(78, 0.0f);  // a marker of a failed try
  dispatchListenerRays(context, snapshot, plainListenerWalkJob);
  ASSERT_NE(cache.find(77), nullptr);
  ASSERT_NE(cache.find(78), nullptr);
  EXPECT_EQ(context.threads[1]->paths.find(77), nullptr);
  tracePaths(context, snapshot, 0);
  EXPECT_EQ(cache.find(77), nullptr);
  EXPECT_EQ(cache.find(78), nullptr);
}

TEST_F(TracingTest, UntracedListenerResetsItsGroups) {
  trace(1, 1.0f);
  ASSERT_GT(group.response.coarseUsed, 0u);
  snapshot.listeners[0].flags = 0;
  dispatchListenerRays(context, snapshot, plainListenerWalkJob);
  EXPECT_EQ(group.response.coarseUsed, 0u);
  EXPECT_EQ(snapshot.listeners[0].estimate, 0.0f);
}

TEST_F(TracingTest, ArrivalsNeverExceedTheWalksEnergyFloor) {
  // Listener and source near a wall: connections close to the source would exceed the floor.
  snapshot.listeners[0].position[0] = 9.5f;
  snapshot.listeners[0].computeInverse();
  snapshot.virtualSources[0].position[0] = 9.95f;
  snapshot.virtualSources[0].computeInverse();
  TracingThreadState scratch;
  PathTracingTask task = listenerTask();
  const float floor = 0.1f * 4.0f * float(M_PI);  // a tenth of a point listener's emission
  // The bidirectional walk with stored vertices of the source's walks as well.
  SourceVertexBuffer stored;
  PathTracingTask sourceTask = task;
  sourceTask.origin = &snapshot.virtualSources[0];
  sourceTask.vertices = &stored;
  sourceTask.segmentBudget = 10;
  stored.resize(100, 10);
  for (std::uint32_t row = 0; row < 100; ++row) walkFromSource(sourceTask, row, scratch);
  task.vertices = &stored;
  for (auto walkRay : {walkFromListener, walkFromListenerBidirectional}) {
    scratch.arrivals[0].clear();
    std::uint64_t capped = 0;
    for (int ray = 0; ray < 1000; ++ray) walkRay(task, scratch);
    ASSERT_FALSE(scratch.arrivals[0].empty());
    for (const StreamedArrival& a : scratch.arrivals[0]) {
      for (float e : a.arrival.bandEnergies) {
        EXPECT_LE(e, floor * 1.0001f);
        capped += e >= floor * 0.9999f;
      }
      EXPECT_EQ(a.receiver, 0u);
    }
    EXPECT_GT(capped, 0u);
  }
}

// Connections count their delay from the group's direct path: none arrives more
// than the source's maximum delay after it.
TEST_F(TracingTest, ConnectionsKeepWithinTheSourcesDelayAfterTheDirectPath) {
  snapshot.virtualSources[0].maximumDelay = 0.1f;
  PathTracingTask task = listenerTask();
  for (auto walkRay : {walkFromListener, walkFromListenerBidirectional}) {
    for (const float direct : {0.0f, 0.3f}) {
      group.published.minimumDelay = direct;
      TracingThreadState scratch;
      for (int ray = 0; ray < 300; ++ray) walkRay(task, scratch);
      ASSERT_FALSE(scratch.arrivals[0].empty());
      float latest = 0.0f;
      for (const StreamedArrival& a : scratch.arrivals[0]) latest = std::max(latest, a.arrival.time);
      EXPECT_LE(latest, direct + 0.1f + 1e-6f);
      EXPECT_GT(latest, direct + 0.05f);
    }
  }
}

// A source that takes no connections gets no arrival from either walk.
TEST_F(TracingTest, SourceWithConnectionChanceZeroGetsNoArrivals) {
  snapshot.virtualSources[0].connectionProbability = 0.0f;
  SourceVertexBuffer stored;
  PathTracingTask sourceTask = listenerTask();
  sourceTask.origin = &snapshot.virtualSources[0];
  sourceTask.vertices = &stored;
  sourceTask.segmentBudget = 10;
  TracingThreadState scratch;
  stored.resize(100, 10);
  for (std::uint32_t row = 0; row < stored.rows; ++row) walkFromSource(sourceTask, row, scratch);
  PathTracingTask task = listenerTask();
  task.vertices = &stored;
  for (auto walkRay : {walkFromListener, walkFromListenerBidirectional}) {
    for (int ray = 0; ray < 200; ++ray) walkRay(task, scratch);
    EXPECT_TRUE(scratch.arrivals[0].empty());
  }
}

// A wall that passes half the sound in every band on average, more in the higher
// bands, with the source behind it and nothing else around.
struct ThinWall {
  static void cast(void*, RayQuery& ray, SurfaceHit& surface) {
    if (!(ray.direction[0] != 0.0f)) return;
    const float t = (5.0f - ray.origin[0]) / ray.direction[0];
    if (!(t > ray.minimum && t < ray.maximum)) return;
    ray.hitIndex = 0;
    ray.maximum = t;
    for (int b = 0; b < 4; ++b) {
      surface.normal[b] = b == 0 ? -1.0f : 0.0f;
      surface.transmission[b] = 0.2f * float(b + 1);
      surface.reflectance[b] = 0.9f - surface.transmission[b];
    }
  }
};

// Where a walk passes through a surface, its connection to the source behind takes
// the sound as it stands: no surface response, so every band keeps the same energy
// (the ray's own is the same in all four).
TEST_F(TracingTest, VertexReachedByTransmissionAppliesNoSurfaceResponse) {
  snapshot.caster = {ThinWall::cast, nullptr};
  for (float& a : medium.attenuation) a = 0.0f;
  snapshot.listeners[0].position[0] = 3.0f;
  snapshot.listeners[0].computeInverse();
  snapshot.virtualSources[0].position[0] = 7.0f;
  snapshot.virtualSources[0].computeInverse();
  PathTracingTask task = listenerTask();
  for (auto walkRay : {walkFromListener, walkFromListenerBidirectional}) {
    TracingThreadState scratch;
    for (int ray = 0; ray < 500; ++ray) walkRay(task, scratch);
    ASSERT_FALSE(scratch.arrivals[0].empty());
    for (const StreamedArrival& a : scratch.arrivals[0]) {
      const float* e = a.arrival.bandEnergies;
      ASSERT_GT(e[0], 0.0f);
      for (int b = 1; b < 4; ++b) EXPECT_NEAR(e[b], e[0], 1e-5f * e[0]);
    }
  }
}

TEST(TracingEstimates, MeasuredFractionReplacesOnlyWhenMoreThanDoubled) {
  struct Case {
    float measured, estimate, expected;
  };
  for (const Case c : {Case{0.3f, 0.05f, 0.3f}, Case{0.08f, 0.05f, 0.05f}, Case{0.4f, 0.0f, 0.4f}, Case{0.0f, 0.0f, 0.0f}})
    EXPECT_FLOAT_EQ(updatedEstimate(c.measured, c.estimate), c.expected) << c.measured << " " << c.estimate;
}

TEST_F(TracingTest, ProbeSplitRemeasuresOpenEntriesOnly) {
  struct Case {
    std::uint64_t workers;
    std::uint64_t limit;
    float estimate;
    bool open;
    float expected;
  };
  for (const Case c : {Case{1, 0, 0.05f, false, 1.0f}, Case{3, 0, 0.05f, false, 1.0f}, Case{2, 200, 0.2f, true, 0.2f},
                       Case{1, 10, 0.0f, true, 0.1f}, Case{3, 10, 0.0f, true, 0.1f}, Case{1, 10, 0.0f, false, 1.0f}}) {
    room.open = c.open;
    context.pool = c.workers >= 2 ? &pool : nullptr;
    prepareTracingThreads(context, c.workers, true);
    if (c.workers >= 2) pool.start();
    snapshot.listeners[0].estimate = c.estimate;
    splitListenerEstimates(context, snapshot, c.limit);
    EXPECT_FLOAT_EQ(snapshot.listeners[0].estimate, c.expected) << c.workers << " " << c.limit << " " << c.estimate;
  }
}

TEST_F(TracingTest, SourceSplitRemeasuresVirtualSources) {
  room.open = true;
  prepareTracingThreads(context, 1, true);
  snapshot.virtualSources[0].estimate = 0.0f;
  splitSourceEstimates(context, snapshot, 10);
  EXPECT_FLOAT_EQ(snapshot.virtualSources[0].estimate, 0.1f);  // one cast of ten per walk
  EXPECT_FLOAT_EQ(snapshot.listeners[0].estimate, 1.0f);
}

TEST_F(TracingTest, TracingOffEmptiesTheGroupsAndOnFillsThem) {
  prepareTracingThreads(context, 1, true);
  tracePaths(context, snapshot, 0x2);
  EXPECT_GT(group.response.coarseUsed, 0u);
  tracePaths(context, snapshot, 0);
  EXPECT_EQ(group.response.coarseUsed, 0u);
}

TEST(TracingRays, RayCountScalesAndDividesByTheEstimate) {
  TracingSettings settings;
  EXPECT_DOUBLE_EQ(listenerRayCount(settings, 1.0f, 0.0f), 500.0);
  EXPECT_DOUBLE_EQ(listenerRayCount(settings, 1.0f, 0.5f), 1000.0);
  EXPECT_DOUBLE_EQ(listenerRayCount(settings, 2.0f, 0.0f), 1000.0);  // the listener's multiplier
  settings.qualityFactor = 0.001f;
  EXPECT_DOUBLE_EQ(listenerRayCount(settings, 1.0f, 0.0f), 10.0);
  EXPECT_DOUBLE_EQ(listenerRayCount(settings, 2.0f, 0.0f), 10.0);  // the minimum still holds
}

}  // namespace
