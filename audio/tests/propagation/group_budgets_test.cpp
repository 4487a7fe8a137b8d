/*
 * Checks how source groups are measured, ranked and given their part of the tracing budget.
 * Geometry and distance terms are tested as plain functions; the ranking tests build a list of
 * GroupPriority entries pointing at groups, pass it to sortPriorities or shareBudget, and read the
 * outcome from the groups. Sharing also sets each response's axis flags, and may have to convert a
 * histogram already traced. The last tests follow smoothing and range over successive updates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "geometric/block_allocator.h"
#include "propagation/group_budgets.h"
#include "propagation/group_geometry.h"
#include "propagation/source_group.h"

namespace {

using kyxa::GroupPriority;

TEST(GroupGeometryTest, OverlapAndApparentSize) {
  const float a0[4] = {0, 0, 0, 0}, a1[4] = {2, 2, 2, 0};
  const float b0[4] = {1, 0, 0, 0}, b1[4] = {3, 2, 2, 0};
  const float c0[4] = {5, 5, 5, 0}, c1[4] = {6, 6, 6, 0};
  // Both boxes have volume 8 and share 1 x 2 x 2 = 4, so the ratio is 4 / 8. Dividing by their
  // union of 12 would give a third.
  EXPECT_FLOAT_EQ(kyxa::overlapRatio({a0, a1}, {b0, b1}), 0.5f);
  EXPECT_EQ(kyxa::overlapRatio({a0, a1}, {c0, c1}), 0.0f);
  EXPECT_EQ(kyxa::overlapRatio({a0, a0}, {a0, a0}), 1.0f);  // both flat: 1
  EXPECT_TRUE(kyxa::boxesTouch({a0, a1}, {b0, b1}));
  EXPECT_FALSE(kyxa::boxesTouch({a0, a1}, {c0, c1}));
  // A box 2 wide seen from 10 along x: half its width over the distance.
  const float l0[4] = {-0.1f, -0.1f, -0.1f, 0}, l1[4] = {0.1f, 0.1f, 0.1f, 0};
  const float g0[4] = {9, -1, -1, 0}, g1[4] = {11, 1, 1, 0};
  EXPECT_NEAR(kyxa::apparentSize({g0, g1}, {l0, l1}), 0.1f, 1e-6f);
  // The inputs beyond -1 and 1 check that the approximation clamps, where std::asin would return
  // NaN.
  for (float x : {-1.0f, -0.5f, 0.0f, 0.3f, 0.9f, 1.0f, 2.0f})
    EXPECT_NEAR(kyxa::fastAsin(x), std::asin(std::fmax(-1.0f, std::fmin(1.0f, x))), 1e-4f) << x;
}

TEST(GroupBudgetsTest, PriorityTerms) {
  EXPECT_NEAR(kyxa::distanceTerm(10.0f, 1.0f), (30.0f - 20.0f * std::log10(11.0f)) / 30.0f, 1e-6f);  // 0.3057
  // 20 log10(32) is 30.1, just past the 30 of the scale, so the term is held at 0. At 0.2 the
  // logarithm alone would give 0.947, but the near case is expected to be a full 1.
  EXPECT_EQ(kyxa::distanceTerm(31.0f, 1.0f), 0.0f);
  EXPECT_EQ(kyxa::distanceTerm(0.2f, 1.0f), 1.0f);
  // 0.3 is 2.4 eighths and goes down to 2; 0.32 is 2.56 eighths and goes up to 3.
  EXPECT_EQ(kyxa::roundToEighths(0.3f), 0.25f);
  EXPECT_EQ(kyxa::roundToEighths(0.32f), 0.375f);
}

// The list holds pointers into the groups. A deque keeps them valid while it grows at the end,
// which a vector would not.
struct Groups {
  explicit Groups(int n) {
    for (int i = 0; i < n; ++i) {
      groups.emplace_back();
      list.push_back({&groups.back(), 0x60, 1.0f});
    }
  }
  std::vector<std::uint32_t> shares() const {
    std::vector<std::uint32_t> out;
    for (const GroupPriority& p : list) out.push_back(p.group->budgetShare);
    return out;
  }
  std::deque<kyxa::SourceGroup> groups;
  std::vector<GroupPriority> list;
  kyxa::AlignedArray<float> scratch;
};

TEST(GroupBudgetsTest, BudgetIsSharedByRankUntilItRunsOut) {
  struct Case {
    float scale;
    std::vector<std::uint32_t> shares;
  };
  // At scale 0.5 the shares add up to 20 and the last two groups get nothing. At 0.01 four groups
  // still get 2 each, so the budget does not shrink in proportion to the scale.
  for (const Case& c : {Case{0.5f, {4, 4, 4, 4, 4, 0, 0}}, Case{0.01f, {2, 2, 2, 2, 0, 0, 0}},
                        Case{1.0f, {4, 4, 4, 4, 4, 4, 4}}}) {
    Groups g(7);
    kyxa::shareBudget(g.list, {}, 0xd7859ff, c.scale, g.scratch);
    EXPECT_EQ(g.shares(), c.shares) << c.scale;
  }
}

TEST(GroupBudgetsTest, SortKeepsPoolOrderForEqualPriorities) {
  Groups g(4);
  g.list[1].priority = 2.0f;
  g.list[3].tierFlags = 0x20;
  g.list[0].tierFlags = 0x20;
  // Sorting a copy leaves g.list in pool order, so the expectations can name groups by their
  // original index.
  std::vector<GroupPriority> sorted = g.list;
  kyxa::sortPriorities(sorted);
  EXPECT_EQ(sorted[0].group, g.list[1].group);  // high tier, highest priority
  EXPECT_EQ(sorted[1].group, g.list[2].group);
  EXPECT_EQ(sorted[2].group, g.list[0].group);  // low tier, pool order kept
  EXPECT_EQ(sorted[3].group, g.list[3].group);
}

TEST(GroupBudgetsTest, HighTierQuotaFollowsTheTraceScale) {
  Groups g(6);
  g.groups[5].pinned = 1;
  g.list[5].tierFlags = 0x20;
  kyxa::shareBudget(g.list, {}, 0x4 | 0x8 | 0x4000000 | 0x100000, 0.5f, g.scratch);
  // In the response flags 1 is the fine axis, 2 the coarse one and 4 the reserve, so 5 is fine and
  // reserved, 6 coarse and reserved. The last group is low tier and gets the fine axis by being
  // pinned.
  std::vector<std::uint32_t> modes;
  for (const GroupPriority& p : g.list) modes.push_back(p.group->response.flags);
  // 4 x 0.5 = 2 high-tier groups get the fine axis, the pinned one always; all reserved.
  EXPECT_EQ(modes, (std::vector<std::uint32_t>{5, 5, 6, 6, 6, 5}));
  Groups off(2);
  kyxa::shareBudget(off.list, {}, 0x4 | 0x8 | 0x4000000 | 0x10000, 1.0f, off.scratch);
  EXPECT_EQ(off.groups[0].response.flags, 2u);  // scene impulse responses: no quota, no reserve
}

// A group given the fine axis after tracing on the coarse one starts from its coarse
// histogram spread over fine bins at the context's rates (two bins of 512 samples
// per record of 1024): every band keeps its energy and the first-order sums of
// each record. A group already fine keeps the bins it traced.
TEST(GroupBudgetsTest, AGroupLeavingTheCoarseAxisKeepsItsEnergyOnTheFineOne) {
  // Declared before the groups so that it outlives the blocks their responses hold.
  kyxa::BlockAllocator allocator;
  Groups g(2);
  for (kyxa::SourceGroup& group : g.groups) {
    kyxa::EnergyResponse& r = group.response;
    r.binAllocator = r.coarseAllocator = &allocator;
    r.fineRate = 48000.0f;
    r.coarseRate = 48000.0f / 1024.0f;
  }
  kyxa::EnergyResponse& moved = g.groups[0].response;
  moved.flags = 2 | 4;
  const float energies[3][4] = {{4, 3, 2, 1}, {1, 1, 1, 1}, {0.5f, 0.25f, 0.125f, 0.0625f}};
  // Each arrival is timed at the middle of record j, so rounding cannot push it into a neighbour.
  for (int j = 0; j < 3; ++j)
    moved.addArrival({{energies[j][0], energies[j][1], energies[j][2], energies[j][3]}, -1, 0, 0,
                      (float(j) + 0.5f) / moved.coarseRate, 0});
  kyxa::EnergyResponse& kept = g.groups[1].response;
  kept.flags = 1;
  kept.addArrival({{1, 1, 1, 1}, 1, 0, 0, 0.0f, 0});
  const float* keptData = kept.bins[0].data;

  // At scale 1 the quota of four covers both groups, so the coarse one has to change axis.
  kyxa::shareBudget(g.list, {}, 0x4 | 0x4000000 | 0x100000, 1.0f, g.scratch);  // every high-tier group fine
  EXPECT_EQ(moved.flags, 5u);
  ASSERT_EQ(moved.bins.size(), 6u);
  EXPECT_EQ(moved.fineLength, 6u * 512u);
  const std::uint32_t stride = kyxa::EnergyResponse::sampleFloats(1);
  for (int j = 0; j < 3; ++j) {
    double bands[4] = {0, 0, 0, 0}, x = 0.0, w = 0.0;
    // Record j covers the samples of bins 2j and 2j + 1. Their gains must be 1, because the sums
    // below read the samples without applying a gain.
    for (int k = 2 * j; k < 2 * j + 2; ++k) {
      ASSERT_NE(moved.bins[std::size_t(k)].data, nullptr) << k;
      EXPECT_EQ(moved.bins[std::size_t(k)].gain, 1.0f);
      for (std::uint32_t i = 0; i < 512; ++i) {
        const float* sample = moved.bins[std::size_t(k)].data + i * stride;
        for (int b = 0; b < 4; ++b) bands[b] += sample[b];
        w += sample[4];
        x += sample[7];
      }
    }
    const float total = energies[j][0] + energies[j][1] + energies[j][2] + energies[j][3];
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(bands[b], energies[j][b], 1e-4 * energies[j][b]) << j << " " << b;
    EXPECT_NEAR(w, 0.2820948 * total, 1e-4 * total) << j;
    EXPECT_NEAR(x, -0.48860252 * total, 1e-4 * total) << j;  // from -x
  }
  EXPECT_EQ(kept.flags, 5u);
  ASSERT_EQ(kept.bins.size(), 1u);
  // The same pointer shows that the bin was neither rebuilt nor copied.
  EXPECT_EQ(kept.bins[0].data, keptData);
  EXPECT_EQ(kept.fineLength, 1u);  // its one traced sample
}

TEST(GroupBudgetsTest, SmoothingStartsAsARunningMean) {
  // The first update has nothing to blend with and takes the new value whole; the second gives it
  // at least half, as a mean of two would.
  EXPECT_EQ(kyxa::groupSmoothingFactor(true, 0.05f, 0, 3.0f, 0.05f), 1.0f);
  EXPECT_GE(kyxa::groupSmoothingFactor(true, 0.05f, 1, 3.0f, 0.05f), 0.5f);
  // Later the factor follows the time step: after 3 s, or 60 steps of 0.05, 0.0001 of the old
  // value is left. One step gives about 0.142.
  EXPECT_NEAR(kyxa::groupSmoothingFactor(true, 0.0f, 1000, 3.0f, 0.05f), 1.0f - std::pow(0.0001f, 0.05f / 3.0f), 1e-6f);
  EXPECT_EQ(kyxa::groupSmoothingFactor(false, 0.05f, 1000, 3.0f, 0.05f), 1.0f);
  EXPECT_EQ(kyxa::groupSmoothingFactor(true, 4.0f, 1000, 3.0f, 0.05f), 1.0f);
}

TEST(GroupBudgetsTest, RangeJumpsToItsTargetAndThenDithersAboveIt) {
  // Kept as stated: once at the target the range keeps stepping between t + x and t + 2x.
  float range = 0.1f;
  std::vector<float> seen;
  // Each result is fed back as the next range, so the expected values form one sequence and depend
  // on their order.
  for (int i = 0; i < 5; ++i) seen.push_back(range = kyxa::groupRange(true, range, 5.0f, 0.05f));
  const float expected[] = {5.0f, 5.1f, 5.2f, 5.1f, 5.2f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(seen[std::size_t(i)], expected[i], 1e-5f) << i;
  EXPECT_EQ(kyxa::groupRange(false, 0.3f, 5.0f, 0.05f), 10.0f);
  EXPECT_EQ(kyxa::groupRange(true, 0.0f, 0.0f, 0.01f), 0.1f);
  // The target of 20 is out of reach: the range stops at 10.
  EXPECT_EQ(kyxa::groupRange(true, 9.99f, 20.0f, 0.05f), 10.0f);
}

}  // namespace
