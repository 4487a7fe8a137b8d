/*
 * Tests how cached diffraction paths pass through an update: revalidation evaluates the stored
 * records against the current scene, then the summary turns a group's records into one early-path
 * bin and removes those that no longer connect. CachedPathScene stores one real chain over the
 * screen, EarlySummary replaces it with hand-made records to test the choice between paths, and
 * TracingStage lets the listener's walks find the chain themselves. The cache's ranking is also
 * tested alone, without a scene.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "propagation/tracing/cached_paths.h"
#include "propagation/tracing/chain_connection.h"
#include "propagation/tracing/tracing_dispatch.h"
#include "tracing/chain_fixture.h"

namespace {

using namespace kyxa;
using kyxa::testing::ChainScene;
using kyxa::testing::kListener;
using kyxa::testing::kSource;

// A chain over the screen cached for the source, and the update thread's tracer.
struct CachedPathScene : ChainScene {
  CachedPathScene() : ChainScene(0.0f) {
    prepareTracingThreads(context, 1, true);
    context.settings.pathCacheCapacity = 10;
    context.pathCache = &cache;
    EXPECT_TRUE(chainFrom(kListener, state.path));
    key = state.path.forwardKey();
    connectChainToSources(task, cache, state);
    // Forgets what connecting the chain counted, so that a count of 1 in the tests comes from the
    // revalidation.
    group.pathCount = 0;
  }

  // The bounds move with the position, so the virtual source stays a single point.
  void moveSource(const float (&at)[3]) {
    for (int i = 0; i < 3; ++i) sources[0].position[i] = sources[0].boundsMin[i] = sources[0].boundsMax[i] = at[i];
  }

  // What a fresh connection at the source's position stores.
  PathRecord fresh() {
    // A separate cache leaves the record under test untouched. The result is returned by value
    // because this cache ends with the call.
    PathCache other;
    other.setCapacity(10);
    DiffractionPath path;
    EXPECT_TRUE(chainFrom(kListener, path));
    const float position[4] = {sources[0].position[0], sources[0].position[1], sources[0].position[2], 0};
    EXPECT_TRUE(connectToSource(task, 0, key, sources[0], position, path, other));
    return *other.find(key);
  }

  TracingContext context;
  std::uint32_t key = 0;
};

struct CachedPaths : ::testing::Test, CachedPathScene {};

TEST_F(CachedPaths, RevalidationReevaluatesThePathAndTheSummaryCarriesItsEnergy) {
  ASSERT_NE(cache.find(key), nullptr);
  moveSource({6.5f, 3.5f, 1.2f});
  revalidateCachedPaths(context, snapshot);
  const PathRecord* record = cache.find(key);
  ASSERT_NE(record, nullptr);
  // Evaluated at the moved position, so a record still holding its old energies would not match.
  const PathRecord expected = fresh();
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(record->energy[b], expected.energy[b], 1e-5f * expected.energy[b]);
  EXPECT_NEAR(record->delay, expected.delay, 1e-7f);
  EXPECT_EQ(record->priority, record->energy[0]);
  EXPECT_EQ(group.pathCount, 1u);

  summariseEarlyPaths(context, snapshot, 0, 0.5f);
  const DirectResponse& early = group.earlyPath;
  ASSERT_EQ(early.binCount, 1u);
  EXPECT_EQ(early.flags, DirectResponse::kAroundObstacles);
  EXPECT_EQ(early.minimumDelay, record->delay);
  EXPECT_EQ(early.minimumPathLength, record->length);
  EXPECT_EQ(early.binLength, 0.5f);
  // A bin holds four band energies followed, from index 4, by the basis values per band. With one
  // path the order-0 value is 1 / (2 sqrt(pi)), whatever the path's energy.
  for (int b = 0; b < 4; ++b) {
    EXPECT_EQ(early.bin(0)[b], record->energy[b]);
    EXPECT_NEAR(early.bin(0)[4 + b], 0.2820948f, 1e-6f);  // the order-0 basis value
  }
  // The summary uses up the count, so the next revalidation starts from 0.
  EXPECT_EQ(group.pathCount, 0u);
}

TEST_F(CachedPaths, PathFollowsItsGroupWhenTheVirtualSourcesReorder) {
  SourceGroup other;
  other.slot = 9;
  // Sources and active groups both grow at the front, which keeps their indices in step and shifts
  // the cached path's group from 0 to 1. The record must follow the group, not the old index.
  sources.insert(sources.begin(), source({1.0f, 1.0f, 1.0f}, 1.0f));
  snapshot.activeGroups.insert(snapshot.activeGroups.begin(), &other);
  listeners[0].virtualSourceCount = 2;
  revalidateCachedPaths(context, snapshot);
  const PathRecord* record = cache.find(key);
  ASSERT_NE(record, nullptr);
  ASSERT_GT(record->priority, 0.0f);
  EXPECT_EQ(record->receiverIndex, 1u);
  EXPECT_EQ(group.pathCount, 1u);
  EXPECT_EQ(other.pathCount, 0u);
}

TEST_F(CachedPaths, GoneGroupsObjectsAndEdgesDropTheRecordInTheSameUpdate) {
  // The unary plus turns each lambda into a plain function pointer, giving the list a single
  // element type.
  const auto changes = {+[](ChainScene& s) { s.snapshot.objectReferences.clear(); },
                        +[](ChainScene& s) { s.snapshot.objectReferences[0].geometryFlags = 0; },
                        +[](ChainScene& s) { s.snapshot.objectReferences[0].edges.edges = {}; },
                        +[](ChainScene& s) { s.group.slot = 4; }};
  for (auto change : changes) {
    // Each change spoils the scene for good, so each gets a new fixture.
    CachedPathScene fixture;
    ASSERT_NE(fixture.cache.find(fixture.key), nullptr);
    change(fixture);
    revalidateCachedPaths(fixture.context, fixture.snapshot);
    EXPECT_EQ(fixture.cache.find(fixture.key), nullptr);
  }
}

TEST_F(CachedPaths, PathThatNoLongerConnectsKeepsItsKeyUntilTheSummary) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One finite position from which the chain fails to connect, and one that is not a number.
  // Unlike a record whose group or edge is gone, this one stays findable with priority 0, outside
  // the ranking, until the summary removes it.
  for (const std::array<float, 3>& at : {std::array<float, 3>{4.0f, 3.0f, 1.6f}, std::array<float, 3>{nan, nan, nan}}) {
    CachedPathScene fixture;
    fixture.moveSource({at[0], at[1], at[2]});
    revalidateCachedPaths(fixture.context, fixture.snapshot);
    const PathRecord* record = fixture.cache.find(fixture.key);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->priority, 0.0f);
    EXPECT_EQ(fixture.cache.ranked(), 0u);
    summariseEarlyPaths(fixture.context, fixture.snapshot, 0, 1.0f);
    EXPECT_EQ(fixture.cache.find(fixture.key), nullptr);
    EXPECT_EQ(fixture.group.earlyPath.binCount, 0u);
  }
}

TEST(PathCacheOrder, RerankUnrankAndRemoveKeepTheEvictionOrder) {
  PathCache cache;
  cache.setCapacity(3);
  PathRecord* weakest = cache.acquire(1, 1.0f);
  cache.acquire(2, 2.0f);
  PathRecord* strongest = cache.acquire(3, 3.0f);
  // The order is now key 2 at 2, key 3 at 3 and key 1 at 5, so a newcomer at 2.5 displaces key 2.
  // The evicted key can still be found, with priority 0.
  cache.rerank(weakest, 5.0f);  // now the strongest
  ASSERT_NE(cache.acquire(4, 2.5f), nullptr);  // evicts key 2, the weakest now
  EXPECT_EQ(cache.find(2)->priority, 0.0f);
  EXPECT_EQ(cache.find(1)->priority, 5.0f);
  // This is key 3, no longer the top one. Unranking takes it out of the eviction order but leaves
  // it findable; only the removal below ends that.
  cache.unrank(strongest);
  EXPECT_EQ(cache.ranked(), 2u);
  EXPECT_EQ(strongest->heapPosition, -1);
  ASSERT_NE(cache.find(3), nullptr);
  cache.remove(strongest);
  EXPECT_EQ(cache.find(3), nullptr);
  ASSERT_NE(cache.acquire(5, 0.5f), nullptr);  // room again after the two left the order
  // The ranked priorities are now 5, 2.5 and 0.5, and 0.1 beats none of them.
  EXPECT_EQ(cache.acquire(6, 0.1f), nullptr);  // full of stronger paths
}

// Hand-made records for the summary alone.
struct EarlySummary : CachedPaths {
  PathRecord& add(std::uint32_t id, float energy, float delay, std::uint32_t validity) {
    PathRecord* record = cache.acquire(id, energy);
    record->receiverIndex = 0;
    record->validity = validity;
    record->delay = delay;
    record->length = delay * 343.0f;
    const float up[4] = {0, 0, 1, 0};
    std::copy(up, up + 4, record->direction);
    for (int b = 0; b < 4; ++b) record->energy[b] = energy;
    return *record;
  }
  void summarise(std::uint32_t flags = 0) {
    cache.clear();
    for (const PathRecord& r : records) {
      PathRecord& copy = add(r.key, r.energy[0], r.delay, r.validity);
      // The helper fills all four bands with the first one's energy, so the bands that a test set
      // apart are copied again.
      std::copy(r.energy, r.energy + 4, copy.energy);
    }
    summariseEarlyPaths(context, snapshot, flags, 1.0f);
  }
  std::vector<PathRecord> records;
  // Builds a template outside the cache, so that it outlives the clearing at the start of each
  // summary.
  PathRecord make(std::uint32_t id, float energy, float delay, std::uint32_t validity) {
    PathRecord r{};
    r.key = id;
    r.validity = validity;
    r.delay = delay;
    for (float& e : r.energy) e = energy;
    return r;
  }
};

TEST_F(EarlySummary, EarliestPathWinsClassOneFirstUnlessClassTwoIsStrongerAndNoLater) {
  struct Case {
    std::vector<PathRecord> records;
    float energy, delay;
  };
  const Case cases[] = {
      {{make(11, 1e-3f, 0.02f, 1), make(12, 2e-3f, 0.03f, 1)}, 1e-3f, 0.02f},  // the earliest
      {{make(11, 1e-3f, 0.02f, 2)}, 1e-3f, 0.02f},                          // only class 2
      {{make(11, 1e-3f, 0.02f, 1), make(12, 5e-3f, 0.02f, 2)}, 5e-3f, 0.02f},  // stronger, no later
      {{make(11, 1e-3f, 0.02f, 1), make(12, 5e-3f, 0.025f, 2)}, 1e-3f, 0.02f},  // stronger, later
      {{make(11, 1e-3f, 0.02f, 1), make(12, 2e-3f, 0.02f, 1)}, 2e-3f, 0.02f},  // a tie: the last one
      {{make(11, 2e-3f, 0.02f, 1), make(12, 1e-3f, 0.02f, 1)}, 1e-3f, 0.02f},
  };
  for (const Case& c : cases) {
    records = c.records;
    // A summary blends into the bin left by the one before, so each case starts from an empty
    // response.
    group.earlyPath.empty();
    summarise();
    ASSERT_EQ(group.earlyPath.binCount, 1u);
    EXPECT_EQ(group.earlyPath.bin(0)[0], c.energy);
    EXPECT_EQ(group.earlyPath.minimumDelay, c.delay);
  }
}

TEST_F(EarlySummary, FreeFieldCapScalesOnlyEnergiesAboveIt) {
  // The group's box, as its virtual source holds it, 3 m from the listener.
  SourceEntry& box = sources[0];
  for (int i = 0; i < 3; ++i) box.boundsMin[i] = box.boundsMax[i] = kSource[i];
  box.boundsMin[0] = box.boundsMax[0] = kListener[0] + 3.0f;
  box.boundsMin[2] = box.boundsMax[2] = kListener[2];
  // About 0.00796, the expected cap at this distance.
  const float free = 1.0f / (4.0f * std::numbers::pi_v<float> * 10.0f);
  for (float energy : {10.0f * free, 0.5f * free}) {
    records = {make(11, energy, 0.02f, 1)};
    // One factor scales all bands. At 10 times the cap the factor is 0.1, and this band falls from
    // 5 times the cap to half of it; a clamp per band would leave it at the cap.
    records[0].energy[2] = 0.5f * energy;
    group.earlyPath.empty();
    summarise(0x2000);
    const float scale = energy > free ? free / energy : 1.0f;
    EXPECT_NEAR(group.earlyPath.bin(0)[0], energy * scale, 1e-6f * energy);
    EXPECT_NEAR(group.earlyPath.bin(0)[2], 0.5f * energy * scale, 1e-6f * energy);
  }
}

TEST_F(EarlySummary, NextUpdateBlendsByTheCoarseGainAndSilentBandsGetNoHarmonics) {
  records = {make(11, 1e-3f, 0.02f, 1)};
  records[0].energy[3] = 1e-16f;
  summarise();
  EXPECT_EQ(group.earlyPath.bin(0)[4 + 3], 0.0f);
  EXPECT_GT(group.earlyPath.bin(0)[4 + 2], 0.0f);
  // The response is not emptied here, as the blend needs the first result: 0.001 moves a quarter
  // of the way to 0.003, giving 0.0015.
  group.response.coarseGain = 0.25f;
  records = {make(11, 3e-3f, 0.02f, 1)};
  summarise();
  EXPECT_NEAR(group.earlyPath.bin(0)[0], 1e-3f + (3e-3f - 1e-3f) * 0.25f, 1e-9f);
}

// The whole stage over the screen: listener walks that find the chain, the
// revalidation and the summary.
struct TracingStage : ::testing::Test, ChainScene {
  TracingStage() : ChainScene(0.0f) {
    listeners[0].flags = sources[0].flags = 0x8;
    context.settings.pathCacheCapacity = 10;
    context.pathCache = &cache;
    const PathKeyEntry entry{7, 0, 0};
    // The key is built by hand rather than taken from a traced path, so the test knows which chain
    // the walks have to find.
    key = DiffractionPath::forwardKey(group.slot, 1, &entry);
  }

  void trace(std::uint64_t workers) {
    // One worker traces without a pool; two or more share it. The per-thread state is prepared
    // before the pool starts.
    context.pool = workers >= 2 ? &pool : nullptr;
    prepareTracingThreads(context, workers, true);
    if (workers >= 2) pool.start();
    tracePaths(context, snapshot, 0x2);
  }

  ThreadPool pool{"KYXA Worker"};
  TracingContext context;
  std::uint32_t key = 0;
};

TEST_F(TracingStage, WalksCacheTheChainOverTheScreenUntilTheScreenGoes) {
  for (std::uint64_t workers : {1u, 2u}) {
    // The pass before ends with the screen gone and its references cleared, so the scene is set up
    // again before the next worker count.
    cache.clear();
    removed = false;
    place(0.0f);
    trace(workers);
    const PathRecord* record = cache.find(key);
    ASSERT_NE(record, nullptr) << workers;
    EXPECT_GT(record->priority, 0.0f);
    EXPECT_EQ(record->count, 1u);
    ASSERT_EQ(group.earlyPath.binCount, 1u);
    EXPECT_EQ(group.earlyPath.minimumDelay, record->delay);
    EXPECT_EQ(group.earlyPath.bin(0)[1], record->energy[1]);
    trace(workers);  // revalidated, and not found again as a second record
    ASSERT_NE(cache.find(key), nullptr);
    EXPECT_EQ(cache.ranked(), 1u);
    removed = true;
    snapshot.objectReferences.clear();
    // The old record must go and the new walks must not find the chain again, which leaves the
    // early response without a bin.
    trace(workers);
    EXPECT_EQ(cache.find(key), nullptr);
    EXPECT_EQ(group.earlyPath.binCount, 0u);
  }
}

}  // namespace
