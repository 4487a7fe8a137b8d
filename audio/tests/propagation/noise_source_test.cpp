/*
 * Checks that a noise source grows only when more is asked for than it holds, leaves earlier
 * samples alone, and gives the same fixed-seed stream whether it grows in steps or at once.
 */
#include <gtest/gtest.h>

#include "propagation/noise_source.h"

namespace {

TEST(NoiseSource, GrowsToTheBlocksItIsAskedForAndKeepsItsSamples) {
  kyxa::NoiseSource stepwise, atOnce;
  stepwise.elementCount = atOnce.elementCount = 4;
  ASSERT_TRUE(stepwise.extend(1000, 5, false));
  EXPECT_EQ(stepwise.filled, 1016u);  // 1000 + 8 x 2
  const float first = stepwise.samples[0];
  // Four blocks need only 1000 + 4 x 2 = 1008 samples, fewer than the 1016 held, so the source
  // must neither shrink nor refill.
  ASSERT_TRUE(stepwise.extend(1000, 4, false));
  EXPECT_EQ(stepwise.filled, 1016u);  // already there
  ASSERT_TRUE(stepwise.extend(3000, 0, false));
  EXPECT_EQ(stepwise.samples[0], first);

  ASSERT_TRUE(atOnce.extend(3000, 0, false));
  ASSERT_EQ(atOnce.samples.size(), 3000u);
  for (std::size_t i = 0; i < 3000; ++i) {
    ASSERT_EQ(stepwise.samples[i], atOnce.samples[i]) << i;  // fixed seeds: one stream
    ASSERT_GE(atOnce.samples[i], -1.0f) << i;
    ASSERT_LT(atOnce.samples[i], 1.0f) << i;
  }

  kyxa::NoiseSource seeded;
  ASSERT_TRUE(seeded.extend(64, 0, true));
  int same = 0;
  for (std::size_t i = 0; i < 64; ++i) same += seeded.samples[i] == atOnce.samples[i];
  EXPECT_LT(same, 8);  // a clock-seeded stream is another one
}

}  // namespace
