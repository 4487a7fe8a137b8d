/*
 * Pins down how the quality scale follows measured against target time, and how the time budgets
 * derive from it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "propagation/quality_scales.h"

namespace {

TEST(QualityScalesTest, AdaptToTheMeasuredTime) {
  EXPECT_EQ(kyxa::adaptQualityScale(false, 0.3f, 0.0005f, 0.1f), 1.0f);
  // Four times over target lowers the scale to 0.57, not 0.25: the step is damped.
  EXPECT_NEAR(kyxa::adaptQualityScale(true, 1.0f, 0.0005f, 0.002f), 1.0f / 1.75f, 1e-6f);  // 0.5714
  EXPECT_EQ(kyxa::adaptQualityScale(true, 1.0f, 0.0005f, 0.0005f), 1.0f);
  // The scale is held between 0.01 and 2, even for a zero target.
  EXPECT_EQ(kyxa::adaptQualityScale(true, 1.9f, 1.0f, 0.0001f), 2.0f);
  EXPECT_EQ(kyxa::adaptQualityScale(true, 0.011f, 0.0005f, 1.0f), 0.01f);
  EXPECT_EQ(kyxa::adaptQualityScale(true, 1.0f, 0.0f, 0.01f), 0.01f);
  // No time measured yet (the first update, or a clock that read nothing): exactly 1.
  for (const float measured : {0.0f, -0.001f, std::nanf("")}) {
    EXPECT_EQ(kyxa::adaptQualityScale(true, 1.9f, 1.0f, measured), 1.0f);
    EXPECT_EQ(kyxa::adaptQualityScale(true, 0.3f, 0.0f, measured), 1.0f);
  }
  // 0.05 x 1 - 0.08 is negative, so the budget stops at zero.
  EXPECT_EQ(kyxa::traceBudget(0.05f, 1.0f, 0.08f), 0.0f);
  EXPECT_NEAR(kyxa::traceBudget(0.05f, 0.5f, 0.01f), 0.015f, 1e-7f);
  EXPECT_NEAR(kyxa::publishBudget(0.0005f, 0.5f), 0.00025f, 1e-9f);
}

}  // namespace
