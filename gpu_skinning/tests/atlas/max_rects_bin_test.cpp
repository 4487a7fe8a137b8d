/*
 * Checks a bin whose free list holds overlapping rectangles, each as large as the placed blocks
 * allow. An insert scores the free rectangles by the given rule, places the block in the best one,
 * cuts it out of all that it overlaps and drops pieces lying inside others. An empty Rect means
 * that nothing was placed.
 */
#include "atlas/max_rects_bin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rect_printer.h"

namespace KYX::GpuSkinning {
namespace {

using ::testing::ElementsAre;
using Rule = MaxRectsBin::Rule;

TEST(MaxRectsBin, OfflineSequenceCutsAndPrunesTheFreeList) {
  MaxRectsBin bin(100, 100, false);
  EXPECT_EQ(bin.insert(60, 20, Rule::BestShortSideFit), (Rect{0, 0, 60, 20}));
  EXPECT_THAT(bin.freeRectangles(), ElementsAre(Rect{0, 20, 100, 80}, Rect{60, 0, 40, 100}));
  // The leftover short sides are 40 in the first free rectangle and 10 in the second, so the
  // second wins. Cutting also yields (90, 20, 10, 80) and (60, 40, 40, 60), but both lie inside
  // larger pieces and are pruned.
  EXPECT_EQ(bin.insert(30, 40, Rule::BestShortSideFit), (Rect{60, 0, 30, 40}));
  EXPECT_THAT(bin.freeRectangles(), ElementsAre(Rect{0, 40, 100, 60}, Rect{0, 20, 60, 80}, Rect{90, 0, 10, 100}));
  EXPECT_EQ(bin.insert(40, 60, Rule::BestShortSideFit), (Rect{0, 40, 40, 60}));
  EXPECT_EQ(bin.insert(10, 10, Rule::BestShortSideFit), (Rect{90, 0, 10, 10}));
}

TEST(MaxRectsBin, FullPageAndTallBlocks) {
  MaxRectsBin bin(100, 100, false);
  bin.insert(10, 10, Rule::BestShortSideFit);
  EXPECT_EQ(bin.insert(100, 100, Rule::BestShortSideFit), Rect{});
  MaxRectsBin narrow(100, 20, false);
  EXPECT_EQ(narrow.insert(10, 50, Rule::BestShortSideFit), Rect{});  // never turned without rotation
  MaxRectsBin turning(100, 20, true);
  EXPECT_EQ(turning.insert(10, 50, Rule::BestShortSideFit), (Rect{0, 0, 50, 10}));
}

struct RuleCase {
  Rule rule;
  Rect expected;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << "rule " << static_cast<unsigned>(c.rule);
}

class MaxRectsRule : public ::testing::TestWithParam<RuleCase> {};

// After a 60 x 60 block the free list is [(0, 60, 100, 40), (60, 0, 40, 100)].
TEST_P(MaxRectsRule, PlacesWhereTheRuleScoresBest) {
  MaxRectsBin bin(100, 100, false);
  bin.insert(60, 60, Rule::BottomLeft);
  EXPECT_EQ(bin.insert(30, 35, GetParam().rule), GetParam().expected);
}

// For the contact rule, each position touches a page edge and the placed block along 35 + 30 = 65
// units, and the earlier free rectangle wins the tie. A value outside the enum places nothing.
INSTANTIATE_TEST_SUITE_P(Rules, MaxRectsRule,
                         ::testing::Values(RuleCase{Rule::BestShortSideFit, {0, 60, 30, 35}},  // 5 < 10
                                           RuleCase{Rule::BestLongSideFit, {60, 0, 30, 35}},   // 65 < 70
                                           RuleCase{Rule::BestAreaFit, {0, 60, 30, 35}},       // areas tie, 5 < 10
                                           RuleCase{Rule::BottomLeft, {60, 0, 30, 35}},        // y end 35 < 95
                                           RuleCase{Rule::ContactPoint, {0, 60, 30, 35}},      // 65 each: first
                                           RuleCase{static_cast<Rule>(5), {}}));

}  // namespace
}  // namespace KYX::GpuSkinning
