/*
 * Splits the float into sign, exponent and mantissa and rebuilds them in the half's layout, with
 * separate paths for infinity or NaN, overflow, subnormal or zero, and normal values.
 */
#include "encoding/half_float.h"

#include <bit>

namespace KYX::GpuSkinning {

std::uint16_t floatToHalf(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
  const std::uint32_t exponent = (bits >> 23) & 0xFFu;
  std::uint32_t mantissa = bits & 0x7FFFFFu;

  if (exponent == 0xFFu) {  // infinity or NaN (kept quiet and nonzero)
    return static_cast<std::uint16_t>(sign | 0x7C00u | (mantissa ? 0x200u | (mantissa >> 13) : 0u));
  }
  const int halfExponent = static_cast<int>(exponent) - 127 + 15;
  if (halfExponent >= 0x1F) return static_cast<std::uint16_t>(sign | 0x7C00u);

  if (halfExponent <= 0) {  // subnormal half, or zero
    // Magnitudes below 2^-25, half the smallest subnormal, become signed zero. At -10 the shift is
    // 24, so only the rounding step can give 1.
    if (halfExponent < -10) return sign;
    mantissa |= 0x800000u;  // the implicit bit
    const int shift = 14 - halfExponent;
    std::uint32_t half = mantissa >> shift;
    const std::uint32_t rest = mantissa & ((1u << shift) - 1u);
    const std::uint32_t halfway = 1u << (shift - 1);
    if (rest > halfway || (rest == halfway && (half & 1u))) ++half;
    return static_cast<std::uint16_t>(sign | half);
  }

  std::uint32_t half = (static_cast<std::uint32_t>(halfExponent) << 10) | (mantissa >> 13);
  const std::uint32_t rest = mantissa & 0x1FFFu;
  // 65520 gives half 0x7BFF with rest exactly 0x1000; the tie on an odd half rounds up to 0x7C00.
  if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) ++half;  // may carry into infinity
  return static_cast<std::uint16_t>(sign | half);
}

}  // namespace KYX::GpuSkinning
