#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "propagation/vector_math.h"

namespace {

using kyxa::prop::clampedExp;
using kyxa::prop::clampedExp4;

// The four-lane exponential follows std::exp to a couple of units in the last
// place wherever the result is a normal float, lane by lane.
TEST(ClampedExp4, FollowsTheScalarExponentialInEveryLane) {
  double worst = 0.0;
  for (float x = -87.0f; x < 88.3f; x += 0.0137f) {
    const float in[4] = {x, -x, 0.5f * x, x + 0.003f};
    float out[4];
    clampedExp4(in, out);
    for (int lane = 0; lane < 4; ++lane) {
      const double expected = std::exp(double(std::clamp(in[lane], -88.3762626647949f, 88.3762626647949f)));
      if (expected < double(FLT_MIN) || expected > double(FLT_MAX)) continue;
      worst = std::max(worst, std::fabs(double(out[lane]) - expected) / expected);
    }
  }
  EXPECT_LT(worst, 2.5e-7);
}

// Beyond the range the lanes take the clamped ends, as clampedExp does, and a NaN
// stays a NaN.
TEST(ClampedExp4, ClampsLikeTheScalarFormAndKeepsNaN) {
  const float in[4] = {-1000.0f, 1000.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f};
  float out[4];
  clampedExp4(in, out);
  EXPECT_NEAR(out[0], clampedExp(-1000.0f), 1e-6f * clampedExp(-1000.0f));
  EXPECT_GT(out[0], 0.0f);
  EXPECT_NEAR(out[1] / clampedExp(1000.0f), 1.0f, 1e-6f);
  EXPECT_TRUE(std::isfinite(out[1]));
  EXPECT_TRUE(std::isnan(out[2]));
  EXPECT_EQ(out[3], 1.0f);
}

}  // namespace
