/*
 * Checks how mergeSceneIRs joins several sets into one: which points and edges weld, how links,
 * pairs and reflections are renumbered, and what happens to the output on refusal. The inputs come
 * from makeSet, whose regular rows let each expected index be worked out from the set order. Sets
 * left in place overlap completely and weld, while a transform moves one away to keep it apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "geometric/scene_ir_file.h"
#include "geometric/scene_ir_merge.h"
#include "geometric_data/scene_ir_fixtures.h"

namespace {

using kyxa::SceneIR;

// Uses one tolerance for both tolerance arguments and a new workspace for each call, so nothing
// carries over between merges.
bool merge(std::vector<const SceneIR*> sets, SceneIR& out, float tolerance = 0.1f) {
  kyxa::SceneIRMergeWorkspace workspace;
  return kyxa::mergeSceneIRs(sets.data(), sets.size(), tolerance, tolerance, out, workspace);
}

TEST(SceneIRMerge, TwoCopiesWeldEveryPointAndEdgeWithTwiceTheLinks) {
  SceneIR a, b, out;
  makeSet(a, 5, 2, 3);
  makeSet(b, 5, 2, 3);
  // Makes the two range sets differ, so the test can tell that each source keeps its own.
  b.rangeSets[0].ranges[0][1] = 9.0f;
  ASSERT_TRUE(merge({&a, &b}, out));
  EXPECT_EQ(out.status, 3u);
  ASSERT_EQ(out.points.size(), 5u);
  ASSERT_EQ(out.rangeSets.size(), 2u);
  EXPECT_EQ(out.rangeSets[1].ranges[0][1], 9.0f);
  for (std::uint32_t i = 0; i < 5; ++i) {
    const SceneIR::Point& p = out.points[i];
    ASSERT_EQ(p.neighbourCount, 4u);
    EXPECT_EQ(p.firstNeighbour, 4 * i);
    for (std::uint32_t k = 0; k < 4; ++k) {
      // A welded point lists the links of a first, then those of b, without dropping repeats:
      // point 4 gets 0, 1, 0, 1.
      EXPECT_EQ(out.links[p.firstNeighbour + k], (i + 1 + k % 2) % 5);
      // Names the source range set of each pair: links 0 and 1 come from a, links 2 and 3 from b.
      EXPECT_EQ(out.pairRangeSets[p.firstNeighbour + k], k / 2);
      // Each pair's row is its source pair's row.
      EXPECT_EQ(std::memcmp(out.pairData.data() + (p.firstNeighbour + k) * out.pairRowBytes(),
                            a.pairData.data() + (2 * i + k % 2) * a.pairRowBytes(), a.pairRowBytes()),
                0);
    }
  }
  ASSERT_EQ(out.edgeNodes.size(), 5u + 3u);
  for (std::uint32_t e = 5; e < 8; ++e) {
    EXPECT_EQ(out.edgeNodes[e].sideACount, 2u);
    EXPECT_EQ(out.edgeNodes[e].sideBCount, 2u);
    EXPECT_FLOAT_EQ(out.edgeNodes[e].length, 3.0f);
    // A merged run keeps both side A links ahead of both side B links, so equal neighbours mean
    // the two copies agree.
    const std::uint32_t* run = out.edgeLinks.data() + out.edgeNodes[e].listStart;
    EXPECT_EQ(run[0], run[1]);
    EXPECT_EQ(run[2], run[3]);
    EXPECT_EQ(run[2], (e - 5) % 5);  // side B links back to a point node
  }
  // Reflections are appended for each source, even when the copies are identical.
  EXPECT_EQ(out.reflectionData.size(), 2 * a.reflectionData.size());
}

TEST(SceneIRMerge, ADisabledSetContributesNothingAndLaterSetsKeepTheirOwnData) {
  SceneIR a, off, c, out;
  makeSet(a, 3, 1, 0);
  makeSet(off, 3, 1, 0);
  makeSet(c, 3, 1, 0);
  off.enabled = 0;
  // A shift of 50 along y puts c far outside the weld tolerance, so its points stay separate as 3
  // to 5.
  const float moved[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 50, 0}};
  c.setTransform(moved);
  std::fill(c.reflectionData.begin(), c.reflectionData.end(), std::uint8_t(0xC0));
  c.rangeSets[0].ranges[2][1] = 42.0f;
  ASSERT_TRUE(merge({&a, &off, &c}, out));
  ASSERT_EQ(out.points.size(), 6u);
  // The disabled set takes no slot, so c's ranges land at index 1, not 2.
  ASSERT_EQ(out.rangeSets.size(), 2u);
  EXPECT_EQ(out.rangeSets[1].ranges[2][1], 42.0f);
  EXPECT_FLOAT_EQ(out.points[3].centre[1], 50.5f);
  EXPECT_FLOAT_EQ(out.points[3].minimum[1], 50.0f);
  for (std::uint32_t k = 3; k < 6; ++k) {
    EXPECT_EQ(out.pairRangeSets[k], 1u);
    // c's ring is moved up by the 3 points of a: pairs 3, 4 and 5 lead to points 4, 5 and 3.
    EXPECT_EQ(out.links[k], 3 + (k - 2) % 3);
  }
  // Pair 3 is c's pair 0, the only one of c with a reflection.
  const std::uint32_t d = out.pairDescriptors[3];
  // The index in the low 28 bits must be moved past a's reflections, or the loop below would read
  // a's bytes and not the 0xC0 that fills c's.
  ASSERT_EQ(d >> 28, 1u);
  for (std::size_t i = 0; i < out.reflectionRowBytes(); ++i)
    EXPECT_EQ(out.reflectionData[(d & 0x0FFFFFFFu) * out.reflectionRowBytes() + i], 0xC0);
  float l1[4], l2[4], sh[4];
  EXPECT_TRUE(out.decodePairLateField(3, l1, l2, sh));
}

TEST(SceneIRMerge, DisagreeingBandsLeaveTheOutputUnchanged) {
  SceneIR four, eight, out;
  makeSet(four, 3, 1, 0, 4);
  makeSet(eight, 3, 1, 0, 8);
  // The output starts with 2 points of its own, so both a partial write and an early clear would
  // be noticed.
  makeSet(out, 2, 1, 0);
  const std::uint64_t changes = out.changeCount;
  EXPECT_FALSE(merge({&four, &eight}, out));
  EXPECT_FALSE(merge({}, out));
  EXPECT_EQ(out.points.size(), 2u);
  EXPECT_EQ(out.changeCount, changes);
  eight.enabled = 0;  // a skipped set must agree all the same
  EXPECT_FALSE(merge({&four, &eight}, out));
}

TEST(SceneIRMerge, NearPointsWeldKeepingTheFirstBox) {
  SceneIR a, b, out;
  makeSet(a, 1, 0, 0);
  makeSet(b, 1, 0, 0);
  // The probes are 0.05 apart, inside the tolerance of 0.1, while b's box now reaches x = 4. The
  // merged point keeps a's box and probe, with no union or average.
  b.points[0].centre[0] += 0.05f;
  b.points[0].maximum[0] += 3.0f;
  // One point has no links, so makeSet marks the sets as placed only; the status is raised by
  // hand.
  a.status = b.status = 3;
  ASSERT_TRUE(merge({&a, &b}, out, 0.1f));
  ASSERT_EQ(out.points.size(), 1u);
  EXPECT_EQ(out.points[0].maximum[0], 1.0f);
  EXPECT_EQ(out.points[0].centre[0], 0.5f);
}

TEST(SceneIRMerge, TransformsMoveBoxesProbesAndNormals) {
  SceneIR a, out;
  makeSet(a, 2, 1, 1);
  // A quarter turn about y and a shift: x goes to -z, z to x.
  const float turn[4][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {10, 0, 0}};
  // Positions are rows times this matrix: the probe (1.5, 0.5, 0.5) goes to (10.5, 0.5, -1.5).
  a.setTransform(turn);
  ASSERT_TRUE(merge({&a}, out));
  const SceneIR::Point& p = out.points[1];
  EXPECT_FLOAT_EQ(p.centre[0], 10.5f);
  EXPECT_FLOAT_EQ(p.centre[2], -1.5f);
  // Turning x from 1..2 into -z swaps the ends, so the box has to be sorted again to keep its
  // minimum below its maximum.
  EXPECT_FLOAT_EQ(p.minimum[2], -2.0f);
  EXPECT_FLOAT_EQ(p.maximum[2], -1.0f);
  EXPECT_FLOAT_EQ(p.minimum[0], 10.0f);
  // Node 2 is the first line edge, after the 2 point nodes. Its normal and direction turn but do
  // not take the shift of 10, while its start does.
  const kyxa::SceneDiffractionEdge& e = out.edgeNodes[2];
  EXPECT_FLOAT_EQ(e.normalA[2], -1.0f);
  EXPECT_FLOAT_EQ(e.direction[0], 1.0f);
  EXPECT_FLOAT_EQ(e.start[0], 10.0f);
}

TEST(SceneIRMerge, ClearReadAndMergeRaiseTheChangeCount) {
  SceneIR a, out, loaded;
  makeSet(a, 3, 1);
  std::uint64_t before = a.changeCount;
  a.clear();
  EXPECT_GT(a.changeCount, before);
  // The set was just emptied, so it is filled again to have something to write and merge.
  makeSet(a, 3, 1);
  before = loaded.changeCount;
  ByteSink sink;
  ASSERT_TRUE(kyxa::writeSceneIR(a, sink.serializer()));
  ByteSource source{sink.bytes};
  ASSERT_TRUE(kyxa::readSceneIR(loaded, source.serializer()));
  EXPECT_GT(loaded.changeCount, before);
  before = out.changeCount;
  ASSERT_TRUE(merge({&a}, out));
  EXPECT_GT(out.changeCount, before);
}

}  // namespace
