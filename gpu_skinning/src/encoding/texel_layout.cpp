/*
 * Halves the count until it fits a row, then rounds the number of rows up.
 */
#include "encoding/texel_layout.h"

namespace KYX::GpuSkinning {

TexelLayout computeTexelLayout(std::uint32_t count, std::uint64_t rowsPerItem, std::uint32_t maxWidth) {
  std::uint32_t width = count;
  if (count > maxWidth) {
    const std::uint32_t odd = count % 2;
    while (width > maxWidth) width >>= 1;
    // Keeps room for the odd one added next: 9 items at maximum 4 halve to 4, then 2, giving width
    // 3.
    if (width == maxWidth && odd == 1) width >>= 1;
    width += odd;
  }
  if (width == 0) return {0, 0};
  const std::uint64_t groups = (static_cast<std::uint64_t>(count) + width - 1) / width;
  return {width, groups * rowsPerItem};
}

}  // namespace KYX::GpuSkinning
