#pragma once

#include <cstdint>

namespace texplug {

// The largest image the decoders take, checked against the file's header before
// anything is allocated for its pixels: 16384 pixels a side and 256 MiB of decoded
// samples.
inline constexpr uint32_t kMaxImageSide = 16384;
inline constexpr uint64_t kMaxImageBytes = uint64_t{256} << 20;

constexpr bool withinImageLimits(uint32_t width, uint32_t height, uint64_t rowBytes) {
  return width <= kMaxImageSide && height <= kMaxImageSide && rowBytes * height <= kMaxImageBytes;
}

}  // namespace texplug
