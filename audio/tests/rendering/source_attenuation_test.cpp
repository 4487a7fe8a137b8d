/*
 * Checks evaluateAttenuation on one source with a near distance of 1 and a far distance of 11. The
 * built-in modes are compared with formulas worked out at distance 5, then a callback replaces the
 * law of mode 5, and mode 2 is tried on both sides of its range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometric/geometric_audio_context.h"
#include "rendering/source_attenuation.h"

namespace {

float halfDistance(kyxAudioSource2_*, float, float, float distance) { return 0.5f * distance; }

TEST(SourceAttenuation, EachModeFollowsItsLaw) {
  kyxa::GeometricAudioContext context(nullptr);
  kyxAudioSource2_* source = context.createSource(nullptr);
  source->nearDistance = 1.0f;
  source->farDistance = 11.0f;
  const float h = 4.0f, window = std::pow(1.0f - std::pow(0.4f, 4.0f), 2.0f);  // at distance 5
  struct Case {
    std::int32_t mode;
    float expected;
  };
  const Case cases[] = {{1, window},
                        {2, window / (h + 1)},
                        {3, window / (h * h + 1)},
                        {4, window / std::sqrt(h * h + 1)},
                        {5, window / std::sqrt(h * h + 1)}};  // no callback: the default law
  for (const Case& c : cases) {
    source->attenuationMode = c.mode;
    EXPECT_NEAR(kyxa::evaluateAttenuation(*source, 5.0f, 1.0f, 1.0f), c.expected, 1e-6f) << c.mode;
  }
  // The loop leaves the source in mode 5, the one that takes the callback. The callback halves (10
  // - 2) / 2 = 4, so the expected gain is 2, with no limit at 1.
  source->attenuationCallback = halfDistance;
  EXPECT_FLOAT_EQ(kyxa::evaluateAttenuation(*source, 10.0f, 1.0f, 2.0f), 0.5f * (10.0f - 2.0f) / 2.0f);
  source->attenuationMode = 2;
  EXPECT_FLOAT_EQ(kyxa::evaluateAttenuation(*source, 0.5f, 1.0f, 1.0f), 1.0f);  // inside the near distance
  EXPECT_FLOAT_EQ(kyxa::evaluateAttenuation(*source, 20.0f, 1.0f, 1.0f), 0.0f);  // past the far distance
}

}  // namespace
