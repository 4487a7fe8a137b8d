#include "encoding/packed1010102.h"

#include <algorithm>
#include <cmath>

namespace KYX::GpuSkinning {
namespace {

// The bits under mask of the integer nearest to value (halves away from zero), as
// its two's complement holds them; NaN gives 0.
std::uint32_t roundedBits(float value, std::uint32_t mask) {
  if (!(std::fabs(value) < 9.0e18f)) return 0;  // NaN, or so large its low bits are 0
  std::int64_t integer = static_cast<std::int64_t>(value);  // towards zero
  const float fraction = value - static_cast<float>(integer);  // exact
  if (fraction >= 0.5f) ++integer;
  if (fraction <= -0.5f) --integer;
  return static_cast<std::uint32_t>(integer) & mask;
}

std::uint32_t low10Bits(float value) { return roundedBits(value, 0x3FFu); }

std::uint32_t packFields(const float v[3], std::uint32_t top) {
  return low10Bits(v[0] * 511.0f) | low10Bits(v[1] * 511.0f) << 10 | low10Bits(v[2] * 511.0f) << 20 | top << 30;
}

}  // namespace

std::uint32_t packSnorm10x3Exp2(const float vector[3], const float scale[3]) {
  float scaled[3];
  for (int c = 0; c < 3; ++c) scaled[c] = (vector[c] + 0.0f) * scale[c];
  float largest = std::max({std::fabs(scaled[0]), std::fabs(scaled[1]), std::fabs(scaled[2])});
  std::uint32_t exponent = 0;
  while (exponent < 3 && largest <= 0.5f) {
    ++exponent;
    largest *= 2.0f;
    for (float& s : scaled) s *= 2.0f;
  }
  return packFields(scaled, exponent);
}

std::uint32_t packSnorm10x3W2(const float tangent[4]) {
  float clamped[4];
  for (int c = 0; c < 4; ++c) clamped[c] = std::clamp(tangent[c] + 0.0f, -1.0f, 1.0f);
  return packFields(clamped, roundedBits(clamped[3], 0x3u));
}

}  // namespace KYX::GpuSkinning
