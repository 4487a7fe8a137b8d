#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encoding/half_float.h"

namespace KYX::GpuSkinning {

// Little-endian stores into the host's memory, which need not be aligned.

inline void storeFloats(std::byte* out, const float* values, std::size_t count) {
  std::memcpy(out, values, count * sizeof(float));
}

inline void storeWord(std::byte* out, std::uint32_t word) { std::memcpy(out, &word, sizeof word); }

// count halves of the values.
inline void storeHalves(std::byte* out, const float* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t half = floatToHalf(values[i]);
    std::memcpy(out + 2 * i, &half, sizeof half);
  }
}

// Four halves: the components given, then +0.0 for the rest.
inline void storeHalf4(std::byte* out, const float* values, std::size_t components) {
  std::uint16_t halves[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < components; ++i) halves[i] = floatToHalf(values[i]);
  std::memcpy(out, halves, sizeof halves);
}

}  // namespace KYX::GpuSkinning
