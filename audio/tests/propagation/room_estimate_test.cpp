/*
 * Tests the running estimate of the room around a source, which is built from rays cast through
 * the faces of an icosahedron and blended over time. A box caster plays the room, and the fixed
 * random seed makes each run repeatable. The hit history's median and the direction sampling
 * beneath the estimate are also tested on their own.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "platform/random.h"
#include "mesh_simplification/regions/icosahedron.h"
#include "propagation/propagation_fixtures.h"
#include "propagation/room_estimate.h"

namespace {

struct RoomEstimateTest : ::testing::Test {
  RoomEstimateTest() { caster.install(snapshot); }
  void update(float dt) {
    ++calls;
    kyxa::updateRoomEstimate(entry, bounds, bounds, snapshot, random, dt, estimate);
  }
  kyxa::PropagationSnapshot snapshot;
  BoxCaster caster;
  kyxa::SourceEntry entry;
  float bounds[4] = {0, 0, 0, 0};
  kyxa::Random random{3};
  kyxa::RoomEstimate estimate;
  int calls = 0;
};

TEST_F(RoomEstimateTest, FirstCallCastsOnePerFaceThenOneEach) {
  caster.boxes.push_back({{-4, -3, -2}, {4, 3, 2}, {0, 0, 0, 0}});
  update(0.1f);
  EXPECT_EQ(caster.casts, 20);
  EXPECT_EQ(estimate.stratum, 20u);
  update(0.1f);
  EXPECT_EQ(caster.casts, 21);
  // The counter wraps after the twenty faces, so the 21st cast leaves 1 rather than 21.
  EXPECT_EQ(estimate.stratum, 1u);  // the face cycle goes on
}

TEST_F(RoomEstimateTest, ShoeboxWallsBoundTheEstimate) {
  caster.boxes.push_back({{-4, -3, -2}, {4, 3, 2}, {0, 0, 0, 0}});
  // Six seconds in all, twice the time in which an old estimate fades to one percent, so the
  // starting values hardly count.
  for (int i = 0; i < 60; ++i) update(0.1f);
  EXPECT_NEAR(estimate.minimum[0], -4.0f, 0.8f);
  EXPECT_NEAR(estimate.maximum[0], 4.0f, 0.8f);
  EXPECT_NEAR(estimate.maximum[2], 2.0f, 0.5f);
  EXPECT_NEAR(estimate.reflectance[1], 0.9f, 1e-5f);  // the walls' default material
  EXPECT_NEAR(estimate.scattering[1], 0.5f, 1e-5f);
}

TEST_F(RoomEstimateTest, EscapingRaysCountAsWallsTenMetresAway) {
  update(0.1f);
  EXPECT_EQ(estimate.reflectance[0], 0.0f);
  EXPECT_EQ(estimate.scattering[0], 1.0f);
  // An escaped ray's end lies ten metres off in its own direction, so its x part is at most 10.
  EXPECT_LE(estimate.maximum[0], 10.0f);
  EXPECT_GT(estimate.maximum[0], 5.0f);
}

TEST_F(RoomEstimateTest, OldEstimateKeepsOnePercentAfterThreeSeconds) {
  estimate.maximum[0] = 100.0f;
  estimate.minimum[0] = -100.0f;
  caster.boxes.push_back({{-4, -3, -2}, {4, 3, 2}, {0, 0, 0, 0}});
  update(3.0f);
  // 0.01 x 100 plus 0.99 x the new side median, which lies within the walls.
  EXPECT_GE(estimate.maximum[0], 1.0f);
  // At most 1 + 0.99 x 4 = 4.96, with the new median right at the wall.
  EXPECT_LE(estimate.maximum[0], 1.0f + 0.99f * 4.0f + 1e-4f);
  EXPECT_LE(estimate.minimum[0], -1.0f);
}

TEST(RoomHitHistoryTest, MedianOfASide) {
  kyxa::RoomHitHistory history;
  for (std::uint32_t i = 0; i < kyxa::RoomHitHistory::kPerSide; ++i) history.order[1][i] = i;
  // A side without hits answers an extreme value, opposite for the two sides, not a usable
  // distance.
  EXPECT_EQ(history.median(1), -FLT_MAX);
  EXPECT_EQ(history.median(0), FLT_MAX);
  const float values[] = {5, 1, 4, 2};
  // The median reads the fourth component of each record. Sorted, the values are 1, 2, 4, 5, with
  // 2 and 4 in the middle.
  for (int i = 0; i < 4; ++i) history.records[1][i][3] = values[i];
  history.count[1] = 4;
  EXPECT_EQ(history.median(1), 4.0f);  // the upper of the two middle values
}

TEST(IcosahedronTest, FacesCoverTheSphere) {
  kyxa::Random random(9);
  float mean[3] = {0, 0, 0};
  // 2000 directions are 100 full rounds of the twenty faces, so an even cover must average close
  // to zero.
  for (std::uint32_t i = 0; i < 2000; ++i) {
    const kyxa::math::Vec4 v = kyxa::math::sampleIcosahedronDirection(i, random);
    const float d[3] = {v.x, v.y, v.z};
    EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0f, 1e-5f);
    for (int k = 0; k < 3; ++k) mean[k] += d[k] / 2000.0f;
  }
  for (float m : mean) EXPECT_NEAR(m, 0.0f, 0.05f);
}

}  // namespace
