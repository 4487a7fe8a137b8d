#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "propagation/tracing/walk_steps.h"
#include "tracing/meshed_scene.h"

namespace {

// The connections' visibility test stops at the first blocker through the scene's
// any-hit cast: between random points of the furnished room it must answer what the
// nearest cast answers, over the same distance range.
TEST(BlockedCast, AnyHitAgreesWithTheNearestCastBetweenPointsOfAFurnishedRoom) {
  kyxa::testing::MeshedScene room;
  ASSERT_NE(room.addMesh(furnishedRoom(), 0.3f, false), nullptr);
  kyxa::testing::MeshedScene::place(room.listener->transform, {3.5f, 3.0f, 1.4f});
  room.addSource({6.5f, 3.0f, 1.6f});
  ASSERT_TRUE(room.context.updateScene(0.1, room.scene));
  const kyxa::PropagationSnapshot& snapshot = room.state().update;
  ASSERT_NE(snapshot.caster.castAny, nullptr);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  int blocked = 0;
  int free = 0;
  for (int i = 0; i < 4000; ++i) {
    float from[4] = {10.0f * unit(random), 7.0f * unit(random), 3.0f * unit(random), 0.0f};
    float to[4] = {10.0f * unit(random), 7.0f * unit(random), 3.0f * unit(random), 0.0f};
    if (i % 4 == 0) from[2] = to[2] = 0.0f;  // along the floor the boxes stand on
    float direction[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], 0.0f};
    const float distance = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                     direction[2] * direction[2]);
    for (int a = 0; a < 3; ++a) direction[a] /= distance;
    const float offset = 1e-4f;
    kyxa::RayQuery ray;
    for (int a = 0; a < 4; ++a) ray.origin[a] = from[a], ray.direction[a] = direction[a];
    ray.minimum = offset;
    ray.maximum = distance - 2.0f * offset;
    kyxa::SurfaceHit surface;
    kyxa::RayQuery nearest = ray;
    snapshot.caster.castNearest(snapshot.caster.context, nearest, surface);
    const bool any = snapshot.caster.castAny(snapshot.caster.context, ray);
    ASSERT_EQ(any, nearest.hitIndex >= 0) << i;
    ASSERT_EQ(any, kyxa::tracing::blocked(snapshot, from, direction, distance, offset)) << i;
    (any ? blocked : free) += 1;
  }
  EXPECT_GT(blocked, 100);
  EXPECT_GT(free, 100);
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
    kyxa::testing::MeshedScene::place(room.listener->transform, {3.5f, 3.0f, 1.4f});
    room.addSource({6.5f, 3.0f, 1.6f});
    ASSERT_TRUE(room.context.updateScene(0.1, room.scene));
    kyxa::PropagationSnapshot& snapshot = room.state().update;
    ASSERT_NE(snapshot.caster.castAnyFan, nullptr);
    std::mt19937 random(12);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int blocked = 0;
    int free = 0;
    for (int f = 0; f < 600; ++f) {
      const float offset = 1e-4f;
      const float from[4] = {10.0f * unit(random), 7.0f * unit(random), 3.0f * unit(random), 0.0f};
      kyxa::tracing::ConnectionFan fan(from, offset);
      std::uint32_t expected = 0;
      for (std::uint32_t r = 0; r < 1 + std::uint32_t(f) % 8; ++r) {
        float to[4] = {10.0f * unit(random), 7.0f * unit(random), 3.0f * unit(random), 0.0f};
        if (r == 3) std::copy_n(from, 3, to);  // no distance to cast over
        float direction[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], 0.0f};
        const float distance = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                         direction[2] * direction[2]);
        if (distance > 0.0f)
          for (int a = 0; a < 3; ++a) direction[a] /= distance;
        const std::uint32_t bit = fan.add(direction, distance);
        if (kyxa::tracing::blocked(snapshot, from, direction, distance, offset)) expected |= bit;
      }
      ASSERT_EQ(fan.blockedRays(snapshot), expected) << instances << " " << f;
      const auto castAnyFan = snapshot.caster.castAnyFan;
      snapshot.caster.castAnyFan = nullptr;
      ASSERT_EQ(fan.blockedRays(snapshot), expected) << instances << " " << f;
      snapshot.caster.castAnyFan = castAnyFan;
      blocked += __builtin_popcount(expected);
      free += 1 + f % 8 - __builtin_popcount(expected);
    }
    EXPECT_GT(blocked, 100) << instances;
    EXPECT_GT(free, 100) << instances;
  }
}

}  // namespace
