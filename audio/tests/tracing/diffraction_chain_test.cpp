/*
 * Builds diffraction chains between a listener and a source on either side of a thin screen or
 * thick wall, and follows them into the path cache. chainFrom puts the first edge into a path, and
 * connectToSource or connectToListener tries it against a single receiver. connectChainToSources
 * runs over the task's receivers instead, passes by keys already cached and falls back to a search
 * over a further edge. The cache and the group's path count persist through a test, so what one
 * call leaves there decides what the next one does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "propagation/tracing/chain_connection.h"
#include "propagation/tracing/diffraction_path.h"
#include "tracing/chain_fixture.h"

namespace {

using namespace kyxa;
using kyxa::testing::ChainScene;
using kyxa::testing::kListener;
using kyxa::testing::kSource;

// The order of the vertices counts: reverseKey matches only on the array stored back to front, and
// on the unreversed array it must give another key, as must another slot.
TEST(PathKeys, BothEndsGiveOneKeyAndTheSideBitDoesNotCount) {
  const PathKeyEntry forward[3] = {{7, 0, 4}, {9, 2, 10}, {3, 1, 0}};
  const PathKeyEntry reversed[3] = {forward[2], forward[1], forward[0]};
  const std::uint32_t key = DiffractionPath::forwardKey(5, 3, forward);
  EXPECT_EQ(DiffractionPath::reverseKey(5, 3, reversed), key);
  EXPECT_NE(DiffractionPath::reverseKey(5, 3, forward), key);
  EXPECT_NE(DiffractionPath::forwardKey(6, 3, forward), key);
  PathKeyEntry otherSide[3] = {forward[0], forward[1], forward[2]};
  // 10 and 11 differ in the lowest bit alone, the side of the edge, so chains that meet one edge
  // from its two faces still share a key.
  otherSide[1].edgeIndex = 11;
  otherSide[0].referenceIndex = 4;  // a reference index names no part of the key either
  EXPECT_EQ(DiffractionPath::forwardKey(5, 3, otherSide), key);
  // This slot hashes to 0 before any vertex: 0 never names a path.
  EXPECT_EQ(DiffractionPath::forwardKey(0xB7BEC0A3u, 0, forward), 1u);
  EXPECT_EQ(DiffractionPath::reverseKey(0xB7BEC0A3u, 0, forward), 1u);
}

struct DiffractionChain : ::testing::Test, ChainScene {
  DiffractionChain() : ChainScene(0.0f) {}
};

// A wall 0.5 m thick: the source behind it needs the chain over both top edges.
struct ThickWall : ::testing::Test, ChainScene {
  ThickWall() : ChainScene(0.5f) {}

  // Needs a chain already started in state.path. Returns the two-edge record, or null if the
  // search fails or nothing is cached under the expected key.
  const PathRecord* searched() {
    const float position[4] = {kSource[0], kSource[1], kSource[2], 0};
    if (!searchToSource(task, 0, position, cache, state)) return nullptr;
    // The search leaves state.path with one edge, so the longer key is rebuilt on a copy, which
    // keeps the group slot and the first entry. Edge 2 of object 7 is the wall's second top edge.
    DiffractionPath longer = state.path;
    longer.count = 2;
    longer.entries[1] = {7, 0, 2};
    return cache.find(longer.forwardKey());
  }
};

TEST_F(DiffractionChain, VerticesComeFromTheEdgeRecordThroughTheObjectsFrame) {
  for (float turn : {0.0f, 0.5f * std::numbers::pi_v<float>, std::numbers::pi_v<float>}) {
    place(turn);
    ASSERT_TRUE(chainFrom(kListener, path)) << turn;
    const DiffractionVertex& v = path.vertices[0];
    // The expected values are in world space and the same for each turn, so a vertex left in the
    // object's own frame would fail at the turned placements.
    const float a[3] = {kPlane, -50.0f, kHeight}, direction[3] = {0, 1, 0}, face0[3] = {1, 0, 0};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(v.a[i], a[i], 1e-4f);
      EXPECT_NEAR(v.direction[i], direction[i], 1e-6f);
      EXPECT_NEAR(v.faceNormal[0][i], face0[i], 1e-6f);
    }
    EXPECT_NEAR(v.length, 100.0f, 1e-4f);
    // The listener and the ray's target both have y = 3, so the ray meets the edge there, 53 m
    // along from its end at y = -50.
    EXPECT_NEAR(v.edgePoint[1], 3.0f, 1e-4f);
    EXPECT_EQ(path.entries[0].objectId, 7u);
  }
}

TEST_F(DiffractionChain, ANewWalkStartsAtIndexZeroAndTheEleventhEdgeIsRefused) {
  path.count = 3;  // left by an earlier walk
  // Event 0 restarts the chain whatever count it finds; a later event appends at count, so the
  // full path below has no room and must stay as it is.
  ASSERT_TRUE(chainFrom(kListener, path, 0));
  EXPECT_EQ(path.count, 1u);
  path.count = PathRecord::kMaximumVertices;
  EXPECT_FALSE(chainFrom(kListener, path, 2));
  EXPECT_EQ(path.count, PathRecord::kMaximumVertices);
}

TEST_F(DiffractionChain, EdgePointSeesTheHitPointUnlessASurfaceWithinSixWavelengthsHidesIt) {
  DiffractionVertex v;
  const float a[4] = {4, -1, 1, 0}, b[4] = {4, 1, 1, 0}, hit[4] = {6, 0.5f, 1, 0};
  std::copy(a, a + 4, v.a);
  std::copy(b, b + 4, v.b);
  v.direction[1] = 1.0f;
  v.length = 2.0f;
  std::copy(hit, hit + 4, v.hitPoint);
  // Six wavelengths are 16.5 m here, more than the 2 m between edge and hit point, and the screen
  // stands halfway. With a wavelength of 0.1 the cast reaches 0.6 m and stops short of it. The
  // edge point is set even when the check fails.
  EXPECT_FALSE(DiffractionPath::checkEdgePoint(snapshot, v, 343.0f / 125.0f, 1e-4f));  // the screen lies between
  EXPECT_NEAR(v.edgePoint[1], 0.5f, 1e-6f);
  EXPECT_TRUE(DiffractionPath::checkEdgePoint(snapshot, v, 0.1f, 1e-4f));  // the cast ends before the screen
  // A zero-length edge: no direction, its edge point its first end.
  std::copy(a, a + 4, v.b);
  v.direction[1] = 0.0f;
  v.length = 0.0f;
  // The next cast may reach 6 m and the hit point is 2.5 m from the edge's first end, so the
  // screen has to be gone for the check to pass.
  removed = true;
  EXPECT_TRUE(DiffractionPath::checkEdgePoint(snapshot, v, 1.0f, 1e-4f));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v.edgePoint[i], a[i]);
}

TEST_F(DiffractionChain, ListenerChainConnectsToTheSourceBehindTheScreen) {
  ASSERT_TRUE(chainFrom(kListener, path));
  const std::uint32_t key = path.forwardKey();
  float position[4] = {kSource[0], kSource[1], kSource[2], 0};
  ASSERT_TRUE(connectToSource(task, 0, key, sources[0], position, path, cache));
  const PathRecord* record = cache.find(key);
  ASSERT_NE(record, nullptr);
  float energy[4], delay, length;
  ASSERT_TRUE(evaluateDiffractedPath(snapshot, path, sources[0], position, energy, &delay, &length));
  // Spreading alone over the path's length gives this energy; each band must stay below it because
  // the source lies in the screen's shadow.
  const float free = 1.0f / (4.0f * std::numbers::pi_v<float> * (length * length + 1.0f));
  for (int b = 0; b < 4; ++b) {
    EXPECT_EQ(record->energy[b], energy[b]);
    EXPECT_GT(energy[b], 0.0f);
    EXPECT_LT(energy[b], free);
  }
  EXPECT_EQ(record->priority, energy[0]);
  EXPECT_NEAR(record->delay, record->length / 343.0f, 1e-6f);
  // The straight line between the two points is about 3.01 m and the way over the edge about 3.17
  // m.
  EXPECT_GT(record->length, 3.0f);
  EXPECT_EQ(record->validity, 1u);
  EXPECT_EQ(record->groupSlot, 3u);
  EXPECT_EQ(record->count, 1u);
  // The arrival comes from the apex on the edge above the source.
  EXPECT_GT(record->direction[2], 0.0f);
  EXPECT_LT(record->direction[0], 0.0f);
}

TEST_F(DiffractionChain, BothTracingDirectionsFindOneRecordWithTheSameEnergy) {
  ASSERT_TRUE(chainFrom(kListener, state.path));
  connectChainToSources(task, cache, state);
  ASSERT_EQ(cache.ranked(), 1u);
  EXPECT_EQ(group.pathCount, 1u);
  const PathRecord* fromListener = cache.find(state.path.forwardKey());
  ASSERT_NE(fromListener, nullptr);

  // This is the same path object as before, and chainFrom overwrites the listener's chain in it.
  // fromListener points into the cache and is not touched by that.
  DiffractionPath& fromSource = state.path;
  ASSERT_TRUE(chainFrom(kSource, fromSource));
  const std::uint32_t key = fromSource.reverseKey();
  EXPECT_EQ(key, fromListener->key);
  connectChainToListeners(task, cache, state);  // the key is cached: not tried again
  EXPECT_EQ(cache.ranked(), 1u);
  EXPECT_EQ(group.pathCount, 1u);

  // The first cache already holds the key, so a second one is needed to have the mirrored
  // connection stored as a record of its own.
  PathCache other;
  other.setCapacity(10);
  const float position[4] = {kListener[0], kListener[1], kListener[2], 0};
  ASSERT_TRUE(connectToListener(task, 0, key, listeners[0], position, fromSource, other));
  const PathRecord* mirrored = other.find(key);
  ASSERT_NE(mirrored, nullptr);
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(mirrored->energy[b], fromListener->energy[b], 1e-4f * fromListener->energy[b]);
  EXPECT_NEAR(mirrored->length, fromListener->length, 1e-4f);
  // The edge index is compared whole, side bit included, although the key leaves that bit out.
  EXPECT_EQ(mirrored->entries[0].edgeIndex, fromListener->entries[0].edgeIndex);
}

TEST_F(DiffractionChain, FailedTriesLeaveMarkersThatStopFurtherTries) {
  ASSERT_TRUE(chainFrom(kListener, state.path));
  const std::uint32_t key = state.path.forwardKey();
  // The path takes about 3.17 / 343 = 0.009 s, nine times this limit.
  sources[0].maximumDelay = 0.001f;  // the path's delay passes it
  connectChainToSources(task, cache, state);
  const PathRecord* marker = cache.find(key);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->priority, 0.0f);
  EXPECT_EQ(cache.ranked(), 0u);
  // The delay would now be allowed, so the marker under the key is what keeps the path out.
  sources[0].maximumDelay = 1.0f;
  connectChainToSources(task, cache, state);
  EXPECT_EQ(cache.ranked(), 0u);
  EXPECT_EQ(group.pathCount, 0u);
}

TEST_F(DiffractionChain, ReceiverBehindTheArrivingFaceFailsWithoutAMarker) {
  ASSERT_TRUE(chainFrom(kListener, path));
  const float position[4] = {4.0f, 3.0f, 1.6f, 0};  // on the listener's side
  // The position handed in decides the side, not the entry in sources. Unlike a path that is too
  // late, this failure leaves the key free for another try.
  EXPECT_FALSE(connectToSource(task, 0, path.forwardKey(), sources[0], position, path, cache));
  EXPECT_EQ(cache.find(path.forwardKey()), nullptr);
}

TEST_F(DiffractionChain, FullCacheOfStrongerPathsKeepsAMarkerInstead) {
  cache.setCapacity(1);
  // The new path carries less than 1 / (4 pi (3.17 * 3.17 + 1)), about 0.007, and cannot displace
  // this record. Its marker is kept beside it although the capacity is 1, so markers take no
  // ranked place.
  cache.acquire(12345, 1e9f);
  ASSERT_TRUE(chainFrom(kListener, path));
  const float position[4] = {kSource[0], kSource[1], kSource[2], 0};
  EXPECT_FALSE(connectToSource(task, 0, path.forwardKey(), sources[0], position, path, cache));
  const PathRecord* marker = cache.find(path.forwardKey());
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->priority, 0.0f);
  ASSERT_NE(cache.find(12345), nullptr);
}

TEST_F(DiffractionChain, ReceiverAtItsPathLimitIsSkipped) {
  // At the limit the receiver is passed over before anything is cached, so not even a marker
  // appears.
  group.pathCount = task.receiverPathLimit;
  ASSERT_TRUE(chainFrom(kListener, state.path));
  connectChainToSources(task, cache, state);
  EXPECT_EQ(cache.find(state.path.forwardKey()), nullptr);
  EXPECT_EQ(group.pathCount, task.receiverPathLimit);
}

TEST_F(DiffractionChain, TurnedScreenConnectsLikeTheUnturnedOne) {
  std::vector<float> energies;
  for (float turn : {0.0f, 0.5f * std::numbers::pi_v<float>, std::numbers::pi_v<float>}) {
    place(turn);
    // Without this, a record from an earlier turn could be found in place of the one this turn
    // should store.
    cache.clear();
    ASSERT_TRUE(chainFrom(kListener, path));
    const float position[4] = {kSource[0], kSource[1], kSource[2], 0};
    ASSERT_TRUE(connectToSource(task, 0, path.forwardKey(), sources[0], position, path, cache)) << turn;
    energies.push_back(cache.find(path.forwardKey())->energy[1]);
  }
  EXPECT_NEAR(energies[1], energies[0], 1e-4f * energies[0]);
  EXPECT_NEAR(energies[2], energies[0], 1e-4f * energies[0]);
}

TEST_F(ThickWall, SearchContinuesOverTheSecondEdgeAndRestoresTheChain) {
  ASSERT_TRUE(chainFrom(kListener, state.path));
  // Taken before the search so that the chain can be compared exactly afterwards: the same values
  // have to come back, not merely close ones.
  const DiffractionVertex before = state.path.vertices[0];
  const float position[4] = {kSource[0], kSource[1], kSource[2], 0};
  EXPECT_FALSE(connectToSource(task, 0, state.path.forwardKey(), sources[0], position, state.path, cache));
  EXPECT_EQ(cache.find(state.path.forwardKey()), nullptr);  // the pre-test fails: no marker
  const PathRecord* record = searched();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->count, 2u);
  EXPECT_EQ(record->entries[0].edgeIndex, 0u);
  EXPECT_EQ(record->entries[1].edgeIndex, 2u);
  // Band 0 has to outlast band 3 over the two edges. The length checked next is 1.62 + 0.5 + 1.08,
  // about 3.19 m.
  EXPECT_GT(record->energy[0], record->energy[3]);
  // Up to the front edge, along the top, down to the source.
  EXPECT_NEAR(record->length, std::sqrt(1.5f * 1.5f + 0.6f * 0.6f) + 0.5f + std::sqrt(1.0f + 0.4f * 0.4f), 1e-3f);
  EXPECT_EQ(state.path.count, 1u);
  EXPECT_EQ(state.path.vertices[0].side, before.side);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(state.path.vertices[0].a[i], before.a[i]);
    EXPECT_EQ(state.path.vertices[0].incidencePlane[i], before.incidencePlane[i]);
  }
}

TEST_F(ThickWall, ConnectionLoopFallsBackToTheSearchAndMarksTheShorterChain) {
  ASSERT_TRUE(chainFrom(kListener, state.path));
  const std::uint32_t shorter = state.path.forwardKey();
  connectChainToSources(task, cache, state);
  EXPECT_EQ(group.pathCount, 1u);
  EXPECT_EQ(cache.ranked(), 1u);
  // connectToSource alone leaves no marker for the one-edge chain, as the test before shows; it
  // appears once the loop has gone on to the search. A later walk with the same chain then finds
  // its key taken and does not repeat the work.
  const PathRecord* marker = cache.find(shorter);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->priority, 0.0f);
}

// The search's tolerances follow the object's scale, not its rotation.
TEST_F(ThickWall, TurnedWallConnectsThroughTheSearchLikeTheUnturnedOne) {
  std::vector<float> energies;
  for (float turn : {0.0f, 0.5f * std::numbers::pi_v<float>, std::numbers::pi_v<float>}) {
    place(turn);
    cache.clear();
    ASSERT_TRUE(chainFrom(kListener, state.path));
    // searched looks for edge 2 at each turn, so the second edge must keep its number however the
    // wall is placed.
    const PathRecord* record = searched();
    ASSERT_NE(record, nullptr) << turn;
    energies.push_back(record->energy[1]);
  }
  EXPECT_NEAR(energies[1], energies[0], 1e-3f * energies[0]);
  EXPECT_NEAR(energies[2], energies[0], 1e-3f * energies[0]);
}

}  // namespace
