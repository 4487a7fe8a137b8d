/*
 * Packs a unit quaternion into 2 + 3 * codeBits bits, 29 or 62 in all: the index of its largest
 * lane, then codes for the other three in x, y, z, w order. The largest lane is rebuilt from the
 * unit length, so both directions must be given the same codeBits.
 */
#include "streaming/smallest_three.h"

#include <algorithm>
#include <cmath>

namespace avatar::streaming {
namespace {

// In a unit quaternion a lane that is not the largest stays within about 0.7071 of zero; the
// offset moves that span to start at 0.
constexpr float kOffset = 0.70710653f;
constexpr float kRange = 1.4142131f;

struct CodeScale {
  float scale;
  float top;
  float step;
};

CodeScale codeScale(std::uint32_t codeBits) {
  // Any width but 9 gets the 20-bit constants.
  if (codeBits == 9) return {361.3317f, 511.0f, 1.0f / 511.0f};
  return {741454.75f, 1048575.0f, 1.0f / 1048575.0f};
}

}  // namespace

std::uint64_t packSmallestThree(const glm::quat& rotation, std::uint32_t codeBits) {
  const float lanes[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
  std::uint32_t largest = 0;
  float magnitude = std::fabs(lanes[0]);
  for (std::uint32_t i = 1; i < 4; ++i) {
    if (std::fabs(lanes[i]) > magnitude) {
      magnitude = std::fabs(lanes[i]);
      largest = i;
    }
  }
  const float pivot = lanes[largest];
  // A quaternion and its negative are the same rotation, so flipping all lanes to make the largest
  // positive saves its sign bit.
  const float sign = pivot > 0.0f ? 1.0f : (pivot < 0.0f ? -1.0f : 0.0f);
  const CodeScale scale = codeScale(codeBits);
  std::uint64_t bits = largest;
  std::uint32_t shift = 2;
  for (std::uint32_t i = 0; i < 4; ++i) {
    if (i == largest) continue;
    // nearbyint rounds halfway cases to even in the default rounding mode.
    const float code = std::nearbyint((lanes[i] * sign + kOffset) * scale.scale);
    // The comparison also sends NaN to 0, and the upper limit keeps a code from spilling into the
    // next one.
    const float clamped = code > 0.0f ? std::min(code, scale.top) : 0.0f;
    bits |= static_cast<std::uint64_t>(clamped) << shift;
    shift += codeBits;
  }
  return bits;
}

glm::quat unpackSmallestThree(std::uint64_t bits, std::uint32_t codeBits) {
  const CodeScale scale = codeScale(codeBits);
  const auto largest = static_cast<std::uint32_t>(bits & 3);
  const std::uint64_t mask = (std::uint64_t{1} << codeBits) - 1;
  float lanes[4];
  float squares = 0.0f;
  std::uint32_t shift = 2;
  for (std::uint32_t i = 0; i < 4; ++i) {
    if (i == largest) continue;
    const auto code = static_cast<float>((bits >> shift) & mask);
    // A zero lane at 9 bits scales to about 255.5, is stored as 256 and returns as about 0.0014.
    lanes[i] = code * scale.step * kRange - kOffset;
    squares += lanes[i] * lanes[i];
    shift += codeBits;
  }
  // Three codes of 511 give squares of about 1.5; max keeps the root real, and the division by
  // length restores a unit quaternion.
  lanes[largest] = std::sqrt(std::max(1.0f - squares, 0.0f));
  const float length = squares + lanes[largest] * lanes[largest];
  const float inverse = 1.0f / std::sqrt(length);
  // The glm constructor takes w first.
  return glm::quat(lanes[3] * inverse, lanes[0] * inverse, lanes[1] * inverse, lanes[2] * inverse);
}

}  // namespace avatar::streaming
