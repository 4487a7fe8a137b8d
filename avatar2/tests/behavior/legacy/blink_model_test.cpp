/*
 * Checks fixed points of the curve table, the blink probability and the blink state machine,
 * driving the model by hand with small time steps. The random source is reseeded before a model is
 * used, so a run repeats. Where a decision depends on chance, the times are chosen so that the
 * probability is exactly 0 or 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "curves/curve_table.h"
#include "behavior/legacy/blink_model.h"
#include "behavior/legacy/random.h"

namespace {

using avatar::behavior::legacy::BlinkModel;

// Rows are curve indices and x runs from 0 to 1. The points sit at the ends, on plateaus and on
// slopes, so a shifted or swapped row shows up. Row 5, for example, starts at 1, dips to 0.4 at x
// = 0.3 and is back at 1 by x = 0.5.
TEST(LegacyCurves, TheRowsTheGazeAndBlinkReadHaveTheirTellingPoints) {
  struct Point {
    std::size_t row;
    float x;
    float value;
  };
  const std::vector<Point> points = {
      {3, 0.0f, 0.0f},  {3, 0.29f, 1.0f}, {3, 0.31f, 1.0f}, {3, 0.55f, 0.49f}, {3, 0.99f, 0.0f}, {3, 1.0f, 0.0f},
      {4, 0.0f, 0.0f},  {4, 0.13f, 0.0f}, {4, 0.5f, 0.5f},  {4, 0.87f, 1.0f},  {4, 1.0f, 1.0f},
      {5, 0.0f, 1.0f},  {5, 0.2f, 1.0f},  {5, 0.3f, 0.4f},  {5, 0.5f, 1.0f},   {5, 1.0f, 1.0f},
      {6, 0.0f, 0.0f},  {6, 0.26f, 0.0f}, {6, 0.45f, 0.5f}, {6, 0.72f, 1.0f},  {6, 1.0f, 1.0f},
      {9, 0.0f, 0.0f},  {9, 0.4f, 1.0f},  {9, 0.45f, 1.0f}, {9, 0.71f, 0.51f}, {9, 0.98f, 0.0f}, {9, 1.0f, 0.0f},
      {10, 0.0f, 0.0f}, {10, 0.01f, 1.0f}, {10, 0.23f, 1.0f}, {10, 0.62f, 0.5f}, {10, 0.99f, 0.0f}, {10, 1.0f, 0.0f},
  };
  for (const Point& p : points) EXPECT_NEAR(curves::sampleCurve(p.row, p.x), p.value, 1e-6f) << p.row << " at " << p.x;
}

TEST(BlinkModel, TheChanceOfABlinkGrowsWithTheTimeSinceTheLast) {
  EXPECT_EQ(avatar::behavior::legacy::blinkProbability(8.7f), 1.0f);
  EXPECT_EQ(avatar::behavior::legacy::blinkProbability(20.0f), 1.0f);
  EXPECT_EQ(avatar::behavior::legacy::blinkProbability(1.34f), 0.0f);
  // A straight line from 0 at 1.34 s to 1 at 8.7 s would give about 0.497 here, which this
  // tolerance rejects.
  EXPECT_NEAR(avatar::behavior::legacy::blinkProbability(5.0f), 0.5f, 1e-6f);

  avatar::behavior::legacy::reseedRandom(7);
  // The first decision falls after 1.24 + 0.02 = 1.26 s. Starting at 8.65 s that makes 9.91 s,
  // past 8.7, so a blink is certain. Starting at 0.08 s it makes 1.34 s, where the probability is
  // still 0.
  for (const auto& [since, blinks] : {std::pair{8.65f, true}, std::pair{0.08f, false}}) {
    BlinkModel model;
    model.setSinceLastBlink(since);
    model.update(1.24f);
    EXPECT_FALSE(model.blinking()) << "no decision before 1.25 s";
    model.update(0.02f);
    EXPECT_EQ(model.blinking(), blinks) << "decided at " << since + 1.26f << " s";
  }
}

TEST(BlinkModel, TheLidsHoldTheirValueDuringADelayAndOpenAfterTheBlink) {
  avatar::behavior::legacy::reseedRandom(11);
  BlinkModel model;
  model.startBlink(0.0f, 1.0f, false);
  // Stops at the first non-zero value, so the lids are caught part way through the movement
  // instead of at rest.
  for (int i = 0; i < 3 && model.blinkValue() == 0.0f; ++i) model.update(0.05f);
  const float closing = model.blinkValue();
  ASSERT_GT(closing, 0.0f);
  // Restarts during a blink with a 0.3 s delay. The two updates below use up only 0.2 s of it, so
  // the lids must not have moved yet.
  model.startBlink(0.3f, 1.0f, false);
  model.update(0.1f);
  model.update(0.1f);
  EXPECT_EQ(model.blinkValue(), closing) << "held during the delay";
  // The cap of 40 steps, 2 s in all, keeps a blink that never ends from hanging the test.
  for (int i = 0; i < 40 && model.blinking(); ++i) model.update(0.05f);
  ASSERT_FALSE(model.blinking());
  EXPECT_EQ(model.blinkValue(), 0.0f) << "open once the blink ended";
  model.update(0.05f);
  EXPECT_EQ(model.blinkValue(), 0.0f) << "and open until the next blink moves the lids";
}

TEST(BlinkModel, ASaccadeTriggersABlinkOnlyWhileNoneRuns) {
  avatar::behavior::legacy::reseedRandom(3);
  BlinkModel model;
  model.triggerBlink();
  EXPECT_TRUE(model.blinking());
  EXPECT_FLOAT_EQ(model.delay(), 0.1f);
  model.update(0.05f);
  model.triggerBlink();
  // The first trigger's 0.1 s delay has run down by 0.05 s. A restart would have put it back to
  // 0.1.
  EXPECT_FLOAT_EQ(model.delay(), 0.05f) << "a running blink is not restarted";
}

}  // namespace
