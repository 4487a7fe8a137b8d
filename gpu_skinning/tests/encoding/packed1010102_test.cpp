/*
 * Checks two packings of a vector into a 32-bit word with three signed ten-bit components below
 * two top bits. The first scales the components, doubles them together up to three times while
 * they are small, and keeps the number of doublings in the top bits. The second clamps the
 * components to [-1, 1] and stores a signed fourth value there.
 */
#include "encoding/packed1010102.h"

#include <gtest/gtest.h>

#include <cmath>

#include "decoders.h"

namespace KYX::GpuSkinning {
namespace {

// Scaling by 2 gives 0.5 and -0.25, and one doubling brings the largest to 1. The components
// become 511 and -255.5, which rounds to -256, and the top bits hold 1.
TEST(PackSnorm10x3Exp2, ScalesDoublesAndRoundsHalvesAwayFromZero) {
  const float range[3] = {0.5f, 0.5f, 0.5f};
  float scale[3];
  for (int c = 0; c < 3; ++c) scale[c] = 1.0f / range[c];
  const float d[3] = {0.25f, -0.125f, 0.0f};
  EXPECT_EQ(packSnorm10x3Exp2(d, scale), 0x400C01FFu);
}

// 0.01 doubled three times is 0.08, and 0.08 * 511 = 40.88 rounds to 41, or 0x29. Zero also takes
// the full three doublings.
TEST(PackSnorm10x3Exp2, SmallVectorsDoubleAtMostThreeTimes) {
  const float one[3] = {1, 1, 1};
  const float small[3] = {0.01f, 0, 0};
  EXPECT_EQ(packSnorm10x3Exp2(small, one), 0xC0000029u);
  const float zero[3] = {0, 0, 0};
  EXPECT_EQ(packSnorm10x3Exp2(zero, one), 0xC0000000u);
  const float negativeZero[3] = {-0.0f, -0.0f, -0.0f};
  EXPECT_EQ(packSnorm10x3Exp2(negativeZero, one), 0xC0000000u);
}

TEST(PackSnorm10x3Exp2, OutOfRangeValuesWrapInTheirTenBitsAndNaNGivesZero) {
  const float one[3] = {1, 1, 1};
  const float big[3] = {2.0f, NAN, 1e30f};
  const std::uint32_t word = packSnorm10x3Exp2(big, one);
  EXPECT_EQ(word & 0x3FF, 1022u & 0x3FF);  // round(2 * 511) = 1022, kept in ten bits
  EXPECT_EQ((word >> 10) & 0x3FF, 0u);
  EXPECT_EQ((word >> 20) & 0x3FF, 0u);
  EXPECT_EQ(word >> 30, 0u);
}

TEST(PackSnorm10x3Exp2, DecodesWithinItsPrecision) {
  const float range[3] = {0.3f, 2.0f, 0.05f};
  float scale[3];
  for (int c = 0; c < 3; ++c) scale[c] = 1.0f / range[c];
  const float vectors[][3] = {{0.3f, -2.0f, 0.05f}, {0.01f, 0.02f, -0.001f}, {-0.15f, 1.0f, 0.0f}};
  for (const auto& v : vectors) {
    const auto decoded = gpu_skinning_test::unpackExp2(packSnorm10x3Exp2(v, scale), range);
    // Doubling leaves the largest component above one half, so the rounding error stays within
    // largest / 511 of the range. After three doublings the error is at most half of 1/8 of a
    // step, hence the floor of 0.0625 below.
    const float largest = std::fmax(std::fabs(v[0] * scale[0]), std::fmax(std::fabs(v[1] * scale[1]),
                                                                           std::fabs(v[2] * scale[2])));
    for (int c = 0; c < 3; ++c) {
      // One step of the shared exponent's grid, relative to the largest component.
      const float step = range[c] * std::fmax(largest, 0.0625f) / 511.0f;
      EXPECT_NEAR(decoded[c], v[c], step) << c;
    }
  }
}

TEST(PackSnorm10x3W2, PacksTheHandednessInTheTopBits) {
  const float t1[4] = {1, 0, 0, -1};
  // -1 is 3 in two-bit two's complement, just as -511 is 0x201 in ten bits.
  EXPECT_EQ(packSnorm10x3W2(t1), 511u | 3u << 30);
  const float t2[4] = {0, -1, 0, 1};
  EXPECT_EQ(packSnorm10x3W2(t2), 0x201u << 10 | 1u << 30);
  const float t3[4] = {-0.0f, 2.0f, -3.0f, 0.0f};  // clamped; -0 becomes +0
  EXPECT_EQ(packSnorm10x3W2(t3), 511u << 10 | 0x201u << 20);
}

TEST(PackSnorm10x3W2, DecodesWithinItsPrecision) {
  const float t[4] = {0.6f, -0.48f, 0.64f, -1.0f};
  const auto decoded = gpu_skinning_test::unpackW2(packSnorm10x3W2(t));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(decoded[c], t[c], 0.5f / 511);
  EXPECT_EQ(decoded[3], -1.0f);
}

}  // namespace
}  // namespace KYX::GpuSkinning
