/*
 * Tests StickBlend in two ways: a table pins the exact pair and weights at chosen stick positions,
 * and a grid sweep checks that the weighted directions add up to the stick again.
 */
#include "stick_blend/stick_blend.h"

#include <gtest/gtest.h>

namespace {

using namespace stick_blend;

struct Case {
  float x, y;
  StickWeights expected;
};

// One case inside every sector, and the boundaries between sectors, which belong to
// the pair named first in the sector tests.
constexpr Case kCases[] = {
    {1, 0, {kNorthEast, 0, kEast, 1}},
    {0.5f, 0.5f, {kNorthEast, 0.5f, kEast, 0}},
    {1, 1, {kNorthEast, 1, kEast, 0}},
    {0.75f, 0.25f, {kNorthEast, 0.25f, kEast, 0.5f}},
    {0, 0.5f, {kNorth, 0.5f, kNorthEast, 0}},
    {0.25f, 0.75f, {kNorth, 0.5f, kNorthEast, 0.25f}},
    {0.75f, -0.25f, {kEast, 0.5f, kSouthEast, 0.25f}},
    {0.5f, -0.5f, {kSouthEast, 0.5f, kSouth, 0}},
    {0.25f, -0.75f, {kSouthEast, 0.25f, kSouth, 0.5f}},
    {0, -1, {kSouthEast, 0, kSouth, 1}},
    {-0.25f, -0.75f, {kSouth, 0.5f, kSouthWest, 0.25f}},
    {-0.5f, -0.5f, {kSouthWest, 0.5f, kWest, 0}},
    {-0.75f, -0.25f, {kSouthWest, 0.25f, kWest, 0.5f}},
    {-1, 0, {kWest, 1, kNorthWest, 0}},
    {-0.75f, 0.25f, {kWest, 0.5f, kNorthWest, 0.25f}},
    {-0.5f, 0.5f, {kNorthWest, 0.5f, kNorth, 0}},
    {-0.25f, 0.75f, {kNorthWest, 0.25f, kNorth, 0.5f}},
    {0, 0, {kNorthEast, 0, kEast, 0}},
    {2, 0.5f, {kNorthEast, 0.5f, kEast, 1.5f}},
};

// The last row lies outside the unit range and shows that weights are not clamped: 0.5 * (1, 1) +
// 1.5 * (1, 0) = (2, 0.5).
TEST(StickBlend, PicksTheEnclosingPairAndItsWeights) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "stick (" << c.x << ", " << c.y << ")");
    const StickWeights w = StickBlend(c.x, c.y);
    // The order within the pair matters here: the same two directions swapped would fail.
    EXPECT_EQ(w.d1, c.expected.d1);
    EXPECT_EQ(w.d2, c.expected.d2);
    EXPECT_FLOAT_EQ(w.w1, c.expected.w1);
    EXPECT_FLOAT_EQ(w.w2, c.expected.w2);
  }
}

TEST(StickBlend, WeightsRebuildTheStickWithNeighbouringNonNegativeDirections) {
  // Indexed by direction value, so the rows must stay in the order of the direction constants.
  // Diagonals are (1, 1) rather than unit length, which is why (0.75, 0.25) splits into 0.25
  // north-east and 0.5 east.
  constexpr float kDir[kDirectionCount][2] = {{1, 0},  {0, 1},   {1, 1},   {-1, 1},
                                              {0, -1}, {1, -1}, {-1, -1}, {-1, 0}};
  for (int i = -10; i <= 10; ++i) {
    for (int j = -10; j <= 10; ++j) {
      // Dividing whole numbers hits -1, 0 and 1 exactly, where adding up 0.1f steps would drift.
      const float x = i / 10.0f, y = j / 10.0f;
      SCOPED_TRACE(testing::Message() << "stick (" << x << ", " << y << ")");
      const StickWeights w = StickBlend(x, y);
      // These assertions end the test before a bad direction could index outside kDir.
      ASSERT_GE(w.d1, 0);
      ASSERT_LT(w.d1, kDirectionCount);
      ASSERT_GE(w.d2, 0);
      ASSERT_LT(w.d2, kDirectionCount);
      EXPECT_NEAR(w.w1 * kDir[w.d1][0] + w.w2 * kDir[w.d2][0], x, 1e-6f);
      EXPECT_NEAR(w.w1 * kDir[w.d1][1] + w.w2 * kDir[w.d2][1], y, 1e-6f);
      // The small tolerance lets a weight that should be zero round slightly below it.
      EXPECT_GE(w.w1, -1e-6f);
      EXPECT_GE(w.w2, -1e-6f);
    }
  }
}

}  // namespace
