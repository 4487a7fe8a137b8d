#pragma once

// Readers of the encoded formats, written from their descriptions, for checking
// that encoded data decodes back to its inputs.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gpu_skinning_test {

inline float halfToFloat(std::uint16_t half) {
  const int sign = half >> 15 ? -1 : 1;
  const int exponent = (half >> 10) & 0x1F;
  const int mantissa = half & 0x3FF;
  if (exponent == 0) return sign * std::ldexp(static_cast<float>(mantissa), -24);
  if (exponent == 31) return mantissa ? NAN : sign * INFINITY;
  return sign * std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
}

inline int signed10(std::uint32_t word, int shift) {
  const int field = static_cast<int>((word >> shift) & 0x3FF);
  return field >= 512 ? field - 1024 : field;
}

// Exponent form: q / (511 * 2^e), times the range per component.
inline std::array<float, 3> unpackExp2(std::uint32_t word, const float range[3]) {
  const float divisor = 511.0f * static_cast<float>(1u << (word >> 30));
  return {signed10(word, 0) / divisor * range[0], signed10(word, 10) / divisor * range[1],
          signed10(word, 20) / divisor * range[2]};
}

// Sign form: x, y, z = field / 511; w = the signed 2-bit field.
inline std::array<float, 4> unpackW2(std::uint32_t word) {
  const int w = static_cast<int>(word >> 30);
  return {signed10(word, 0) / 511.0f, signed10(word, 10) / 511.0f, signed10(word, 20) / 511.0f,
          static_cast<float>(w >= 2 ? w - 4 : w)};
}

template <class T>
T readAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

inline float readFloat(const std::vector<std::uint8_t>& bytes, std::size_t offset) { return readAt<float>(bytes, offset); }
inline float readHalf(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return halfToFloat(readAt<std::uint16_t>(bytes, offset));
}
inline std::uint32_t readWord(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return readAt<std::uint32_t>(bytes, offset);
}

}  // namespace gpu_skinning_test
