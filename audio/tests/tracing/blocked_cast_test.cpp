#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "propagation/tracing/walk_steps.h"
#include "propagation/vector_math.h"
#include "tracing/meshed_scene.h"

namespace {

constexpr float kOffset = 1e-4f;

// The scene after one update with the listener and a source placed in the room.
void placeAndUpdate(kyxa::testing::MeshedScene& room) {
  kyxa::testing::MeshedScene::place(room.listener->transform, {3.5f, 3.0f, 1.4f});
  room.addSource({6.5f, 3.0f, 1.6f});
  ASSERT_TRUE(room.context.updateScene(0.1, room.scene));
}

// Random points of the 10 x 7 x 3 m room.
struct RoomPoints {
  explicit RoomPoints(unsigned seed) : random(seed) {}
  void next(float p[4]) {
    p[0] = 10.0f * unit(random), p[1] = 7.0f * unit(random), p[2] = 3.0f * unit(random), p[3] = 0.0f;
  }
  std::mt19937 random;
  std::uniform_real_distribution<float> unit{0.0f, 1.0f};
};

// The blocked and the free rays seen: a test needs plenty of both.
struct Tally {
  int blocked = 0;
  int free = 0;
  void count(int blockedRays, int rays) { blocked += blockedRays, free += rays - blockedRays; }
  void expectBoth() const {
    EXPECT_GT(blocked, 100);
    EXPECT_GT(free, 100);
  }
};

// The unit direction from one point to another (zero for the same point) and the
// distance.
float towards(const float from[4], const float to[4], float direction[4]) {
  for (int a = 0; a < 3; ++a) direction[a] = to[a] - from[a];
  direction[3] = 0.0f;
  return kyxa::prop::normalise3(direction);
}

// The connections' visibility test stops at the first blocker through the scene's
// any-hit cast: between random points of the furnished room it must answer what the
// nearest cast answers, over the same distance range.
TEST(BlockedCast, AnyHitAgreesWithTheNearestCastBetweenPointsOfAFurnishedRoom) {
  kyxa::testing::MeshedScene room;
  ASSERT_NE(room.addMesh(furnishedRoom(), 0.3f, false), nullptr);
  placeAndUpdate(room);
  const kyxa::PropagationSnapshot& snapshot = room.state().update;
  ASSERT_NE(snapshot.caster.castAny, nullptr);
  RoomPoints points(11);
  Tally tally;
  for (int i = 0; i < 4000; ++i) {
    float from[4];
    float to[4];
    points.next(from);
    points.next(to);
    if (i % 4 == 0) from[2] = to[2] = 0.0f;  // along the floor the boxes stand on
    float direction[4];
    const float distance = towards(from, to, direction);
    kyxa::RayQuery ray;
    for (int a = 0; a < 4; ++a) ray.origin[a] = from[a], ray.direction[a] = direction[a];
    ray.minimum = kOffset;
    ray.maximum = distance - 2.0f * kOffset;
    kyxa::SurfaceHit surface;
    kyxa::RayQuery nearest = ray;
    snapshot.caster.castNearest(snapshot.caster.context, nearest, surface);
    const bool any = snapshot.caster.castAny(snapshot.caster.context, ray);
    ASSERT_EQ(any, nearest.hitIndex >= 0) << i;
    ASSERT_EQ(any, kyxa::tracing::blocked(snapshot, from, direction, distance, kOffset)) << i;
    tally.count(any ? 1 : 0, 1);
  }
  tally.expectBoth();
}

// A vertex's connection rays go to the scene as one fan: in the furnished room (one
// instance, cast as a fan) and with the boxes a second instance beside the room
// (each ray alone through the instance tree), every ray must be blocked as
// `blocked` says, and so when the caster has no fan cast.
TEST(BlockedCast, ConnectionFansAgreeWithSingleCasts) {
  const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
  const float boxLo[3] = {3, 2, 0}, boxHi[3] = {5, 4, 1.5f};
  for (int instances = 1; instances <= 2; ++instances) {
    kyxa::testing::MeshedScene room;
    if (instances == 1) {
      ASSERT_NE(room.addMesh(furnishedRoom(), 0.3f, false), nullptr);
    } else {
      ASSERT_NE(room.addMesh(shoebox(lo, hi), 0.3f, false), nullptr);
      ASSERT_NE(room.addMesh(shoebox(boxLo, boxHi), 0.3f, false), nullptr);
    }
    placeAndUpdate(room);
    kyxa::PropagationSnapshot& snapshot = room.state().update;
    ASSERT_NE(snapshot.caster.castAnyFan, nullptr);
    RoomPoints points(12);
    Tally tally;
    for (int f = 0; f < 600; ++f) {
      float from[4];
      points.next(from);
      kyxa::tracing::ConnectionFan fan(from, kOffset);
      std::uint32_t expected = 0;
      for (std::uint32_t r = 0; r < 1 + std::uint32_t(f) % 8; ++r) {
        float to[4];
        points.next(to);
        if (r == 3) std::copy_n(from, 3, to);  // no distance to cast over
        float direction[4];
        const float distance = towards(from, to, direction);
        const std::uint32_t bit = fan.add(direction, distance);
        if (kyxa::tracing::blocked(snapshot, from, direction, distance, kOffset)) expected |= bit;
      }
      ASSERT_EQ(fan.blockedRays(snapshot), expected) << instances << " " << f;
      const auto castAnyFan = snapshot.caster.castAnyFan;
      snapshot.caster.castAnyFan = nullptr;
      ASSERT_EQ(fan.blockedRays(snapshot), expected) << instances << " " << f;
      snapshot.caster.castAnyFan = castAnyFan;
      tally.count(__builtin_popcount(expected), 1 + f % 8);
    }
    SCOPED_TRACE(instances);
    tally.expectBoth();
  }
}

}  // namespace
