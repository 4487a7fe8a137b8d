/*
 * Exercises a SceneIR on small sets whose answers can be worked out by hand. The lookup tests
 * query region boxes, the decode tests write raw bytes into a pair's row and compare the floats
 * that come back, and the rest cover the byte codings, the transform's inverse, clearing and link
 * distances. makeSet supplies most of the sets; singleRegion and oneRow narrow a set to one region
 * or one known row. Points are followed by a rebuild of the hierarchy before a lookup, and ranges
 * are set before a decode, since a byte means nothing without its range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometric/direction_sets.h"
#include "geometric/scene_ir.h"
#include "geometric_data/scene_ir_fixtures.h"

namespace {

using kyxa::SceneIR;

// A set of one unit region whose low corner sits at distance d along x.
void singleRegion(SceneIR& set, float d) {
  set.clear();
  SceneIR::Point p{};
  p.minimum[0] = d;
  p.maximum[0] = d + 1;
  p.maximum[1] = p.maximum[2] = 1;
  set.points.push_back(p);
  ASSERT_TRUE(set.rebuildPointHierarchy());
}

TEST(SceneIRLookup, FindsOverlappingRegionsAtOnce) {
  SceneIR set;
  makeSet(set, 10, 1);
  // The 99 already in the vector must survive: the lookup appends its finds and leaves earlier
  // entries alone. The comparison also fixes the order, 2 before 3.
  std::vector<std::uint32_t> found = {99};
  ASSERT_TRUE(set.findPointsByBox({{2.5f, 0.2f, 0.2f}, {3.5f, 0.8f, 0.8f}}, found));
  EXPECT_EQ(found, (std::vector<std::uint32_t>{99, 2, 3}));
}

TEST(SceneIRLookup, RetriesByDoublingAndGivesUpAfterTenTries) {
  // A point box searches with half-extents 1, 2, ... 512 about its centre.
  const std::vector<std::pair<float, bool>> cases = {{0.5f, true}, {15.0f, true}, {511.0f, true}, {512.5f, false}};
  // Distance 15 is missed by half-extents 1, 2, 4 and 8 and met by 16, the fifth try. The tenth
  // try reaches 512, so 511 is found and 512.5 is not.
  for (auto [distance, found] : cases) {
    SceneIR set;
    singleRegion(set, distance);
    std::vector<std::uint32_t> out;
    // The centre's y and z of 0.5 lie inside the region's 0 to 1, so the distance along x alone
    // decides the result.
    EXPECT_EQ(set.findPointsByBox({{0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}}, out), found) << distance;
    EXPECT_EQ(out.size(), found ? 1u : 0u);
  }
  // With no regions there is nothing for a larger box to meet, so the lookup must end and report
  // failure.
  SceneIR empty;
  std::vector<std::uint32_t> out;
  EXPECT_FALSE(empty.findPointsByBox({{0, 0, 0}, {1, 1, 1}}, out));
}

// A set of 4 bands and order 1 whose pair 0 holds the given row.
void oneRow(SceneIR& set, std::vector<std::uint8_t> row, float lo2, float hi2) {
  makeSet(set, 2, 1);
  // Range 2 is the one that scales the directional bytes, so each test picks which values bytes 0
  // and 255 stand for.
  set.rangeSets[0].ranges[2][0] = lo2;
  set.rangeSets[0].ranges[2][1] = hi2;
  std::copy(row.begin(), row.end(), set.pairData.begin());
}

TEST(SceneIRDecode, LateFieldAndFirstOrderProjection) {
  SceneIR set;
  // The row is four bytes of the first late-field value, four of the second, then six directional
  // values. Byte 51 is 51 / 255 = 0.2, which gives 0.2 in the linear directional part but 0.2
  // squared times the span in the square-root coded part.
  oneRow(set, {0, 255, 51, 102, 255, 0, 0, 0, 255, 0, 51, 0, 0, 0}, 0.0f, 1.0f);
  float late1[4], late2[4], c[4];
  ASSERT_TRUE(set.decodePairLateField(0, late1, late2, c));
  // Range 0 is (0, 2), range 1 (1, 3), square-root coded.
  EXPECT_FLOAT_EQ(late1[0], 0.0f);
  EXPECT_FLOAT_EQ(late1[1], 2.0f);
  EXPECT_FLOAT_EQ(late1[2], 0.2f * 0.2f * 2.0f);
  EXPECT_FLOAT_EQ(late2[0], 3.0f);
  EXPECT_FLOAT_EQ(late2[1], 1.0f);
  std::uint64_t count = 0;
  const float* d = kyxa::directionSetForOrder(1, count);
  ASSERT_EQ(count, 6u);
  // These are bytes 8 to 13 decoded over (0, 1). Their sum is 1.2.
  const float v[6] = {1.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f};
  float sum = 0, x = 0, y = 0, z = 0;
  for (int k = 0; k < 6; ++k) {
    sum += v[k];
    x += v[k] * d[3 * k];
    y += v[k] * d[3 * k + 1];
    z += v[k] * d[3 * k + 2];
  }
  // The constant term does not depend on the bytes, because the sum is divided by itself. The
  // other three follow in the order y, z, x, each divided by the sum: along x that is 0.4886 x 1 /
  // 1.2, about 0.407.
  EXPECT_NEAR(c[0], 0.2820948f, 1e-6f);
  EXPECT_NEAR(c[1], 0.48860252f * y / sum, 1e-6f);
  EXPECT_NEAR(c[2], 0.48860252f * z / sum, 1e-6f);
  EXPECT_NEAR(c[3], 0.48860252f * x / sum, 1e-6f);
}

TEST(SceneIRDecode, ZeroSumKeepsTheUndividedCoefficients) {
  SceneIR set;
  // Range 2 of (-1, 1): bytes 0 and 255 decode to -1 and 1, summing to 0.
  oneRow(set, {0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0}, -1.0f, 1.0f);
  float late1[4], late2[4], c[4];
  ASSERT_TRUE(set.decodePairLateField(0, late1, late2, c));
  std::uint64_t count = 0;
  const float* d = kyxa::directionSetForOrder(1, count);
  float x = 0, y = 0, z = 0;
  for (int k = 0; k < 6; ++k) {
    // Even directions hold byte 255 and odd ones byte 0, hence the alternating signs.
    const float value = k % 2 == 0 ? 1.0f : -1.0f;
    x += value * d[3 * k];
    y += value * d[3 * k + 1];
    z += value * d[3 * k + 2];
  }
  // Dividing by the zero sum would give infinities or NaN, so the first-order terms stay as
  // projected and the constant term keeps its usual value.
  EXPECT_FLOAT_EQ(c[0], 0.28209478f);
  EXPECT_NEAR(c[1], 0.48860252f * y, 1e-6f);
  EXPECT_NEAR(c[2], 0.48860252f * z, 1e-6f);
  EXPECT_NEAR(c[3], 0.48860252f * x, 1e-6f);
}

TEST(SceneIRDecode, RefusesPairsAndRangeSetsTheSetDoesNotHold) {
  SceneIR set;
  makeSet(set, 3, 1);
  float a[4], b[4], c[4];
  EXPECT_TRUE(set.decodePairLateField(2, a, b, c));
  EXPECT_FALSE(set.decodePairLateField(3, a, b, c));
  // A huge index must be refused by itself, not by its byte offset: with 14-byte rows, (2^63 - 1)
  // x 14 + 14 wraps to 0 in 64 bits and would look in bounds.
  EXPECT_FALSE(set.decodePairLateField(~std::uint64_t(0) / 2, a, b, c));
  // Pair 2 now names range set 1 while the set holds set 0 alone. The same pair decoded above,
  // when the list was empty.
  set.pairRangeSets = {0, 0, 1};
  EXPECT_FALSE(set.decodePairLateField(2, a, b, c));
}

TEST(SceneIRCoding, RoundTripsAndCollapsesAnEmptySpan) {
  const float range[2] = {1.0f, 5.0f};
  EXPECT_EQ(kyxa::encodeSquareRoot(5.0f, range), 255);
  // Values below the range clamp to its low end.
  EXPECT_EQ(kyxa::encodeSquareRoot(0.0f, range), 0);
  EXPECT_EQ(kyxa::encodeSquareRoot(2.0f, range), 128);  // sqrt(0.25) x 255 + 0.5
  EXPECT_EQ(kyxa::encodeLinear(3.0f, range), 128);
  EXPECT_FLOAT_EQ(kyxa::decodeLinear(255, range), 5.0f);
  EXPECT_EQ(kyxa::encodeNormalComponent(1.0f), 127);
  EXPECT_EQ(kyxa::encodeNormalComponent(-1.0f), -127);
  // -2 would scale to -254, so it stops at the lowest signed byte, -128.
  EXPECT_EQ(kyxa::encodeNormalComponent(-2.0f), -128);
  const float flat[2] = {2.5f, 2.5f};
  for (int byte : {0, 17, 255}) {
    EXPECT_EQ(kyxa::decodeSquareRoot(std::uint8_t(byte), flat), 2.5f);
    EXPECT_EQ(kyxa::decodeLinear(std::uint8_t(byte), flat), 2.5f);
  }
}

TEST(SceneIRTransform, InverseByCofactors) {
  SceneIR set;
  const float c = std::cos(0.7f), s = std::sin(0.7f);
  // The axes are scaled and not mutually perpendicular, so a transpose could not pass for the
  // inverse. The last row is the translation.
  const float axes[4][3] = {{2 * c, 2 * s, 0}, {-s, c, 0}, {0, 0.5f, 3}, {4, -2, 7}};
  set.setTransform(axes);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(set.transform[r][3], 0.0f);
  // Every point maps back to itself through the transform and its inverse.
  const float p[3] = {0.3f, -1.5f, 2.0f};
  float world[3], back[3];
  for (int a = 0; a < 3; ++a)
    world[a] = p[0] * set.transform[0][a] + p[1] * set.transform[1][a] + p[2] * set.transform[2][a] + set.transform[3][a];
  for (int a = 0; a < 3; ++a)
    back[a] = world[0] * set.inverse[0][a] + world[1] * set.inverse[1][a] + world[2] * set.inverse[2][a] + set.inverse[3][a];
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(back[a], p[a], 1e-5f);
  SceneIR fresh;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(fresh.inverse[r][k], r == k && r < 3 ? 1.0f : 0.0f);
}

TEST(SceneIRLifecycle, ClearKeepsTransformRangesAndEnabledAndRaisesTheChangeCount) {
  SceneIR set;
  makeSet(set, 5, 2);
  const float axes[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {9, 8, 7}};
  set.setTransform(axes);
  set.enabled = 0;
  set.pairRangeSets = {0};
  // Read after setTransform, so that the difference below belongs to clear alone.
  const std::uint64_t changes = set.changeCount;
  set.clear();
  expectCleared(set);
  EXPECT_EQ(set.changeCount, changes + 1);
  EXPECT_EQ(set.transform[3][0], 9.0f);
  EXPECT_EQ(set.rangeSets.size(), 1u);
  EXPECT_EQ(set.pairRangeSets.size(), 1u);
  EXPECT_EQ(set.enabled.load(), 0);
}

TEST(SceneIRLifecycle, LinkDistancesFollowTheProbes) {
  SceneIR set;
  makeSet(set, 4, 2);
  // Link l of point p sits at 2p + l, so entry 7 is the second link of point 3.
  ASSERT_EQ(set.linkDistances.size(), 8u);
  EXPECT_FLOAT_EQ(set.linkDistances[0], 1.0f);
  EXPECT_FLOAT_EQ(set.linkDistances[1], 2.0f);
  EXPECT_FLOAT_EQ(set.linkDistances[7], 2.0f);  // point 3 to point 1
}

}  // namespace
