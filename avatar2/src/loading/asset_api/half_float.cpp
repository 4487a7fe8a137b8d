/*
 * Converts between float and half by moving bit fields with integer arithmetic: the exponent is
 * rebiased by 112 (127 - 15) and the mantissa moves by 13 bits (23 - 10).
 */
#include "loading/asset_api/half_float.h"

#include <bit>

namespace {

// Raises the floating-point overflow flag, as an arithmetic overflow would.
void raiseOverflow() {
  // The second pass squares 1e20 past the largest float; volatile keeps the multiplications from
  // being folded away.
  volatile float f = 1e10f;
  for (int i = 0; i < 10; ++i) f = f * f;
}

}  // namespace

std::uint16_t floatToHalf(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
  std::int32_t exponent = static_cast<std::int32_t>((bits >> 23) & 0xFFu) - 112;
  std::uint32_t mantissa = bits & 0x7FFFFFu;

  if (exponent <= 0) {
    if (exponent < -10) return sign;
    // Shifting in the implicit leading one gives a subnormal half: 2^-25 becomes 0x1000, which
    // rounds up to 0x0001.
    mantissa = (mantissa | 0x800000u) >> (1 - exponent);
    if ((mantissa & 0x1000u) != 0) mantissa += 0x2000u;
    return static_cast<std::uint16_t>(sign | (mantissa >> 13));
  }
  if (exponent == 143) {
    if (mantissa == 0) return static_cast<std::uint16_t>(sign | 0x7C00u);
    // A NaN whose top ten payload bits are zero gets payload 1, since a zero payload would read as
    // infinity.
    const std::uint32_t payload = mantissa >> 13;
    return static_cast<std::uint16_t>(sign | 0x7C00u | (payload == 0 ? 1u : payload));
  }
  if ((mantissa & 0x1000u) != 0) {
    mantissa += 0x2000u;
    // 65520 has mantissa 0x7FF000, so rounding carries into the exponent, 30 becomes 31, and the
    // result is infinity.
    if ((mantissa & 0x800000u) != 0) {
      mantissa = 0;
      ++exponent;
    }
  }
  if (exponent > 30) {
    raiseOverflow();
    return static_cast<std::uint16_t>(sign | 0x7C00u);
  }
  return static_cast<std::uint16_t>(sign | (static_cast<std::uint32_t>(exponent) << 10) | (mantissa >> 13));
}

float halfToFloat(std::uint16_t half) {
  const std::uint32_t sign = (half & 0x8000u) << 16;
  std::int32_t exponent = (half >> 10) & 0x1F;
  std::uint32_t mantissa = half & 0x3FFu;

  if (exponent == 0) {
    if (mantissa == 0) return std::bit_cast<float>(sign);
    // Normalises a subnormal: 0x0001 shifts ten times and ends at exponent -9, which rebiases to
    // 103, that is 2^-24.
    while ((mantissa & 0x400u) == 0) {
      mantissa <<= 1;
      --exponent;
    }
    ++exponent;
    mantissa &= ~0x400u;
  } else if (exponent == 31) {
    return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
  }
  return std::bit_cast<float>(sign | (static_cast<std::uint32_t>(exponent + 112) << 23) | (mantissa << 13));
}
