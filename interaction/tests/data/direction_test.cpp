/*
 * Checks how the angle to a reference direction becomes an alignment level and how a recognizer
 * judges requirements against such levels, which exist only once the quantizer has been updated.
 */
#include "detection/direction_quantizer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tacx::detection::DirectionQuantizer;
using tacx::detection::Recognizer;

TEST(DirectionQuantizer, ThresholdsAreSearchedFromTheLast) {
  DirectionQuantizer reversed({0, 0, 1}, 90, 30);  // a above b: 3 from 30 degrees on
  // {1, 0, 1} lies 45 degrees off: past 30 but short of 90, yet it already reads 3.
  ASSERT_EQ(reversed.update({1, 0, 1}), DirectionQuantizer::kSuccess);
  EXPECT_EQ(reversed.alignment(0), 3);
  DirectionQuantizer none({0, 0, 0}, 30, 90);  // a zero reference scores 90 everywhere
  none.update({0, 1, 0});
  EXPECT_EQ(none.alignment(0), 3);
  DirectionQuantizer nan({0, 0, 1}, 30, 90);
  nan.update({NAN, 0, 0});
  EXPECT_EQ(nan.alignment(0), 0);
}

TEST(Recognizer, EmptyRequirementsAreMetAndEvaluationsForget) {
  DirectionQuantizer quantizer({0, 0, 1}, 30, 90);
  Recognizer recognizer;
  EXPECT_TRUE(recognizer.evaluate({}, quantizer));
  EXPECT_TRUE(recognizer.isActive());
  EXPECT_FALSE(recognizer.evaluate({{0, 1}}, quantizer));  // no alignment yet
  EXPECT_FALSE(recognizer.isActive());
  quantizer.update({0, 0, 1});
  // The return value and isActive() can differ.
  EXPECT_TRUE(recognizer.evaluate({{0, 2}}, quantizer));
  EXPECT_FALSE(recognizer.isActive());
}

}  // namespace
