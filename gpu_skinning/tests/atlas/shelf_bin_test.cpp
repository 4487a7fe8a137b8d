#include "atlas/shelf_bin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rect_printer.h"

namespace KYX::GpuSkinning {
namespace {

using ::testing::ElementsAre;
using Rule = ShelfBin::Rule;

TEST(ShelfBin, RuntimeSequenceUsesShelvesThenTheWasteMap) {
  ShelfBin bin(100, 100, true, false);
  EXPECT_EQ(bin.insert(60, 20, Rule::FirstFit), (Rect{0, 0, 60, 20}));
  EXPECT_EQ(bin.insert(30, 40, Rule::FirstFit), (Rect{60, 0, 30, 40}));
  EXPECT_TRUE(bin.wasteMap().freeRectangles().empty());

  // Opens a shelf, laid flat; the first shelf's leftovers go to the waste map.
  EXPECT_EQ(bin.insert(20, 30, Rule::FirstFit), (Rect{0, 40, 30, 20}));
  EXPECT_THAT(bin.wasteMap().freeRectangles(), ElementsAre(Rect{0, 20, 60, 20}, Rect{90, 0, 10, 40}));

  EXPECT_EQ(bin.insert(50, 15, Rule::FirstFit), (Rect{0, 20, 50, 15}));
  EXPECT_THAT(bin.wasteMap().freeRectangles(),
              ElementsAre(Rect{90, 0, 10, 40}, Rect{0, 35, 50, 5}, Rect{50, 20, 10, 20}));

  EXPECT_EQ(bin.insert(100, 61, Rule::FirstFit), Rect{});
}

TEST(ShelfBin, FirstBlockOfAPageIsNeverTurned) {
  ShelfBin bin(100, 100, true, false);
  EXPECT_EQ(bin.insert(10, 50, Rule::FirstFit), (Rect{0, 0, 10, 50}));
}

TEST(ShelfBin, LastShelfGrowsIntoTheRestOfThePage) {
  ShelfBin bin(100, 100, false, false);
  bin.insert(10, 10, Rule::FirstFit);
  EXPECT_EQ(bin.insert(10, 90, Rule::FirstFit), (Rect{10, 0, 10, 90}));
  EXPECT_EQ(bin.insert(81, 100, Rule::FirstFit), Rect{});  // laid flat, still taller than the rest
}

TEST(ShelfBin, WithoutAWasteMapLeftoversAreLost) {
  ShelfBin bin(100, 100, false, false);
  bin.insert(60, 20, Rule::FirstFit);
  bin.insert(50, 10, Rule::FirstFit);  // opens a second shelf at y 20
  EXPECT_EQ(bin.insert(30, 10, Rule::FirstFit), (Rect{60, 0, 30, 10}));
  EXPECT_EQ(bin.insert(40, 40, Rule::FirstFit), (Rect{50, 20, 40, 40}));  // the last shelf grows
  EXPECT_TRUE(bin.wasteMap().freeRectangles().empty());
}

// Three shelves: heights 30 (used to 70), 20 (used to 40) and the last, 10 high from
// y 50 (used to 90). A 25 x 10 block fits the first two and not the last.
ShelfBin threeShelves() {
  ShelfBin bin(100, 100, false, false);
  bin.insert(70, 30, Rule::FirstFit);
  bin.insert(40, 20, Rule::FirstFit);
  bin.insert(90, 10, Rule::FirstFit);
  return bin;
}

struct RuleCase {
  Rule rule;
  Rect expected;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << "rule " << static_cast<unsigned>(c.rule);
}

class ShelfRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ShelfRule, ChoosesTheShelfTheRuleScoresBest) {
  ShelfBin bin = threeShelves();
  EXPECT_EQ(bin.insert(25, 10, GetParam().rule), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, ShelfRule,
                         ::testing::Values(RuleCase{Rule::NextFit, {0, 60, 25, 10}},  // last shelf full: new one
                                           RuleCase{Rule::FirstFit, {70, 0, 25, 10}},
                                           RuleCase{Rule::BestAreaFit, {70, 0, 25, 10}},     // 900 < 1200
                                           RuleCase{Rule::WorstAreaFit, {40, 30, 25, 10}},
                                           RuleCase{Rule::BestHeightFit, {40, 30, 25, 10}},  // 10 < 20
                                           RuleCase{Rule::BestWidthFit, {70, 0, 25, 10}},    // 5 < 35
                                           RuleCase{Rule::WorstWidthFit, {40, 30, 25, 10}},
                                           RuleCase{static_cast<Rule>(9), {0, 60, 25, 10}}));

TEST(ShelfBinRotation, TurnsABlockToLieFlatOnAShelf) {
  ShelfBin bin(100, 100, false, true);
  bin.insert(50, 30, Rule::FirstFit);
  // 10 x 20 is taller than wide, lower than the shelf: kept; 40 x 20 is wider, lower
  // than the shelf: turned to stand (w < shelf height).
  EXPECT_EQ(bin.insert(10, 20, Rule::FirstFit), (Rect{50, 0, 10, 20}));
  EXPECT_EQ(bin.insert(25, 20, Rule::FirstFit), (Rect{60, 0, 20, 25}));
}

}  // namespace
}  // namespace KYX::GpuSkinning
