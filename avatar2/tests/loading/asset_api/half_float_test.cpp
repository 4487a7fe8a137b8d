/*
 * Pins down the conversions between 32-bit floats and 16-bit halves, first with chosen edge values
 * in each direction and then with a round trip over every half bit pattern.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "loading/asset_api/half_float.h"

namespace {

TEST(FloatToHalf, RoundsToNearestWithTiesAwayFromZero) {
  // The smallest half above zero is 2^-24. 2^-25 is exactly half of it and rounds up to 0x0001,
  // while the next float below it must give 0.
  const float belowQuarterUlp = std::nextafter(std::ldexp(1.0f, -25), 0.0f);
  // Only the lowest mantissa bit is set. Simply shifting it out would turn the NaN into infinity,
  // so 0x7C01 is expected.
  const float nanLowPayload = std::bit_cast<float>(0x7F800001u);
  // 65520 lies midway between 65504 and 65536 and so becomes infinity. 1 + 2^-11 is also a tie and
  // goes up to 0x3C01, where rounding to even would give 0x3C00.
  struct Case {
    float value;
    std::uint16_t half;
  } cases[] = {
      {1.0f, 0x3C00},
      {65504.0f, 0x7BFF},
      {65519.0f, 0x7BFF},
      {65520.0f, 0x7C00},
      {-0.0f, 0x8000},
      {std::ldexp(1.0f, -24), 0x0001},
      {std::ldexp(1.0f, -25), 0x0001},
      {1.5f * std::ldexp(1.0f, -25), 0x0001},
      {belowQuarterUlp, 0x0000},
      {1.0f + std::ldexp(1.0f, -11), 0x3C01},
      {std::numeric_limits<float>::infinity(), 0x7C00},
      {-std::numeric_limits<float>::infinity(), 0xFC00},
      {nanLowPayload, 0x7C01},
  };
  for (const Case& c : cases) EXPECT_EQ(floatToHalf(c.value), c.half) << c.value;
}

TEST(HalfToFloat, SpecialValues) {
  EXPECT_EQ(halfToFloat(0x0001), std::ldexp(1.0f, -24));
  EXPECT_EQ(halfToFloat(0x03FF), (1023.0f / 1024.0f) * std::ldexp(1.0f, -14));
  EXPECT_EQ(halfToFloat(0x7C00), std::numeric_limits<float>::infinity());
  EXPECT_EQ(halfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
  // Compared as bits because a NaN never equals itself. The next line tests the sign because -0
  // equals 0.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(halfToFloat(0x7E00)), 0x7FC00000u);
  EXPECT_TRUE(std::signbit(halfToFloat(0x8000)));
}

TEST(HalfFloat, EveryHalfSurvivesTheRoundTrip) {
  // The counter is wider than 16 bits, as a 16-bit one would wrap at 0xFFFF and never end the
  // loop.
  for (std::uint32_t h = 0; h <= 0xFFFF; ++h) {
    const auto half = static_cast<std::uint16_t>(h);
    ASSERT_EQ(floatToHalf(halfToFloat(half)), half) << std::hex << h;
  }
}

}  // namespace
