/*
 * Checks the conversion from float to binary16 bits, first on chosen values at the rounding and
 * range limits, then by decoding every half that is not a NaN and converting it back.
 */
#include "encoding/half_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

#include "decoders.h"

namespace KYX::GpuSkinning {
namespace {

struct HalfCase {
  float value;
  std::uint16_t half;
};

// Nine significant digits tell any two floats apart; with the default six, 1 + 1/2048 and its
// neighbour just above would print alike.
void PrintTo(const HalfCase& c, std::ostream* os) {
  *os << std::setprecision(9) << c.value;
}

class FloatToHalf : public ::testing::TestWithParam<HalfCase> {};

TEST_P(FloatToHalf, MatchesTheBinary16Bits) { EXPECT_EQ(floatToHalf(GetParam().value), GetParam().half); }

// Halves near 1 are 1/1024 apart, so 1 + 1/2048 is a tie, and adding 1e-7 moves it one float step
// up and breaks the tie. The last value, 1023.5 steps of 2^-24, is a tie that carries from the
// largest subnormal into the smallest normal.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToHalf,
    ::testing::Values(HalfCase{0.0f, 0x0000}, HalfCase{-0.0f, 0x8000}, HalfCase{1.0f, 0x3C00},
                      HalfCase{-2.0f, 0xC000}, HalfCase{65504.0f, 0x7BFF},
                      HalfCase{65520.0f, 0x7C00},               // rounds up into infinity
                      HalfCase{1e9f, 0x7C00}, HalfCase{-INFINITY, 0xFC00},
                      HalfCase{1.0f + 1.0f / 2048, 0x3C00},     // halfway: to even (down)
                      HalfCase{1.0f + 3.0f / 2048, 0x3C02},     // halfway: to even (up)
                      HalfCase{1.0f + 1.0f / 2048 + 1e-7f, 0x3C01},
                      HalfCase{std::ldexp(1.0f, -24), 0x0001},  // smallest subnormal
                      HalfCase{std::ldexp(1.0f, -25), 0x0000},  // halfway to it: to even (zero)
                      HalfCase{std::ldexp(3.0f, -25), 0x0002}, HalfCase{std::ldexp(1.0f, -14), 0x0400},
                      HalfCase{std::ldexp(1023.0f, -24) + std::ldexp(1.0f, -25), 0x0400}));

// A NaN needs all exponent bits set and a nonzero mantissa; with a zero mantissa it would turn
// into infinity.
TEST(FloatToHalfNaN, StaysNaN) {
  const std::uint16_t half = floatToHalf(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(half & 0x7C00, 0x7C00);
  EXPECT_NE(half & 0x3FF, 0);
}

TEST(FloatToHalfRoundTrip, EveryHalfSurvives) {
  // The counter is wider than a half, since a 16-bit one would wrap to 0 and never reach 0x10000.
  for (std::uint32_t half = 0; half < 0x10000; ++half) {
    if ((half & 0x7C00) == 0x7C00 && (half & 0x3FF)) continue;  // NaNs
    const float value = gpu_skinning_test::halfToFloat(static_cast<std::uint16_t>(half));
    ASSERT_EQ(floatToHalf(value), half) << value;
  }
}

}  // namespace
}  // namespace KYX::GpuSkinning
