/*
 * Checks how a guillotine bin picks a free rectangle for a block, cuts the rest into at most two
 * pieces and joins neighbouring pieces again. Most tests replace the free list by hand, insert one
 * block and compare both the returned rectangle and the list that remains. The order of that list
 * is part of the expectation: the used rectangle goes, then the piece below and the piece to the
 * right are appended. An empty Rect means that the block was not placed.
 */
#include "atlas/guillotine_bin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rect_printer.h"

namespace KYX::GpuSkinning {
namespace {

using ::testing::ElementsAre;
using Choice = GuillotineBin::FreeRectChoice;
using Split = GuillotineBin::SplitRule;

// Overwrites whatever free list the constructor set up, so a test starts from exactly these
// rectangles, whatever the 100 x 100 page size.
GuillotineBin binWith(std::vector<Rect> free) {
  GuillotineBin bin(100, 100);
  bin.freeRectangles() = std::move(free);
  return bin;
}

// The block leaves 10 columns and 5 rows of the 60 x 20 rectangle. The vertical cut gives the
// right piece the full 20 rows, so the pieces have areas 250 and 200; a horizontal cut would give
// 300 and 150. The third argument asks for merging, but no two pieces here share a whole edge.
TEST(GuillotineBin, BestShortSideFitWithMaximiseAreaCutsVertically) {
  GuillotineBin bin = binWith({{0, 20, 60, 20}, {90, 0, 10, 40}});
  EXPECT_EQ(bin.insert(50, 15, true, Choice::BestShortSideFit, Split::MaximizeArea), (Rect{0, 20, 50, 15}));
  EXPECT_THAT(bin.freeRectangles(), ElementsAre(Rect{90, 0, 10, 40}, Rect{0, 35, 50, 5}, Rect{50, 20, 10, 20}));
}

// Turned to 20 x 10 the block matches the second rectangle exactly. That rectangle leaves the list
// and no empty pieces are added.
TEST(GuillotineBin, ExactFitWinsInEitherOrientationAndLeavesNoPieces) {
  GuillotineBin bin = binWith({{0, 0, 30, 30}, {50, 0, 20, 10}});
  EXPECT_EQ(bin.insert(10, 20, false, Choice::BestAreaFit, Split::ShorterAxis), (Rect{50, 0, 20, 10}));
  EXPECT_THAT(bin.freeRectangles(), ElementsAre(Rect{0, 0, 30, 30}));
}

TEST(GuillotineBin, TurnsABlockThatOnlyFitsTurned) {
  GuillotineBin bin = binWith({{0, 0, 10, 40}});
  EXPECT_EQ(bin.insert(40, 10, false, Choice::BestShortSideFit, Split::MaximizeArea), (Rect{0, 0, 10, 40}));
  // The turned block used up the only free rectangle, so even a small block finds no room.
  EXPECT_EQ(bin.insert(5, 5, false, Choice::BestShortSideFit, Split::MaximizeArea), Rect{});
}

TEST(GuillotineBin, EmptyFreeListPlacesNothing) {
  GuillotineBin bin = binWith({});
  EXPECT_EQ(bin.insert(1, 1, true, Choice::BestAreaFit, Split::ShorterAxis), Rect{});
}

// A choice outside the enum scores no rectangle, so 10 x 10 is refused although 50 x 50 is free.
// An exact fit is found without a score.
TEST(GuillotineBin, UnknownChoicePlacesOnlyExactFits) {
  GuillotineBin bin = binWith({{0, 0, 50, 50}, {60, 0, 8, 8}});
  EXPECT_EQ(bin.insert(10, 10, false, static_cast<Choice>(9), Split::ShorterAxis), Rect{});
  EXPECT_EQ(bin.insert(8, 8, false, static_cast<Choice>(9), Split::ShorterAxis), (Rect{60, 0, 8, 8}));
}

struct ChoiceCase {
  Choice choice;
  Rect expected;
};

// Must stand in the namespace of its type, because gtest finds PrintTo by argument-dependent
// lookup.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << "choice " << static_cast<unsigned>(c.choice);
}

class GuillotineChoice : public ::testing::TestWithParam<ChoiceCase> {};

// A 10 x 10 block among a wide, a tall and a large free rectangle.
TEST_P(GuillotineChoice, PicksTheRectangleItScoresBest) {
  GuillotineBin bin = binWith({{0, 0, 40, 12}, {50, 0, 11, 30}, {0, 50, 50, 50}});
  EXPECT_EQ(bin.insert(10, 10, false, GetParam().choice, Split::ShorterAxis), GetParam().expected);
}

// The leftovers in list order are 380, 230 and 2400 for area, 2, 1 and 40 for the short side, and
// 30, 20 and 40 for the long side. The tall rectangle is therefore lowest and the large one
// highest under each measure.
INSTANTIATE_TEST_SUITE_P(Choices, GuillotineChoice,
                         ::testing::Values(ChoiceCase{Choice::BestAreaFit, {50, 0, 10, 10}},
                                           ChoiceCase{Choice::BestShortSideFit, {50, 0, 10, 10}},
                                           ChoiceCase{Choice::BestLongSideFit, {50, 0, 10, 10}},
                                           ChoiceCase{Choice::WorstAreaFit, {0, 50, 10, 10}},
                                           ChoiceCase{Choice::WorstShortSideFit, {0, 50, 10, 10}},
                                           ChoiceCase{Choice::WorstLongSideFit, {0, 50, 10, 10}}));

// A horizontal cut gives the piece below the block the full width of the free rectangle; otherwise
// the piece to the right gets the full height.
struct SplitCase {
  Split split;
  bool horizontal;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << "split " << static_cast<unsigned>(c.split);
}

class GuillotineSplit : public ::testing::TestWithParam<SplitCase> {};

// A 10 x 30 block in a 40 x 50 rectangle: leftovers 30 wide and 20 high.
TEST_P(GuillotineSplit, CutsAlongTheRuleAxis) {
  GuillotineBin bin = binWith({{0, 0, 40, 50}});
  bin.insert(10, 30, false, Choice::BestAreaFit, GetParam().split);
  if (GetParam().horizontal) {
    EXPECT_THAT(bin.freeRectangles(), ElementsAre(Rect{0, 30, 40, 20}, Rect{10, 0, 30, 30}));
  } else {
    EXPECT_THAT(bin.freeRectangles(), ElementsAre(Rect{0, 30, 10, 20}, Rect{10, 0, 30, 50}));
  }
}

INSTANTIATE_TEST_SUITE_P(Splits, GuillotineSplit,
                         ::testing::Values(SplitCase{Split::ShorterLeftoverAxis, false},
                                           SplitCase{Split::LongerLeftoverAxis, true},
                                           SplitCase{Split::MinimizeArea, false},  // 10*20 > 30*30 is false
                                           SplitCase{Split::MaximizeArea, true}, SplitCase{Split::ShorterAxis, true},
                                           SplitCase{Split::LongerAxis, false},
                                           SplitCase{static_cast<Split>(7), true}));

// The horizontal pair is listed right part first, so joining must also work when the earlier entry
// has to move its x back. In the last bin a one-row gap, y 5 to 6, and a gap from x 10 to 20 keep
// the rectangles apart.
TEST(GuillotineMerge, JoinsRectanglesThatShareAWholeEdge) {
  GuillotineBin vertical = binWith({{0, 0, 10, 5}, {0, 5, 10, 5}});
  vertical.merge();
  EXPECT_THAT(vertical.freeRectangles(), ElementsAre(Rect{0, 0, 10, 10}));
  GuillotineBin horizontal = binWith({{10, 0, 5, 8}, {0, 0, 10, 8}});
  horizontal.merge();
  EXPECT_THAT(horizontal.freeRectangles(), ElementsAre(Rect{0, 0, 15, 8}));
  GuillotineBin apart = binWith({{0, 0, 10, 5}, {0, 6, 10, 5}, {20, 0, 4, 5}});
  apart.merge();
  EXPECT_EQ(apart.freeRectangles().size(), 3u);
}

}  // namespace
}  // namespace KYX::GpuSkinning
