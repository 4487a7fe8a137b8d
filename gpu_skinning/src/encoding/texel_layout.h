#pragma once

#include <cstdint>

namespace KYX::GpuSkinning {

struct TexelLayout {
  std::uint32_t width;   // texels per row, at most the maximum width
  std::uint64_t height;  // rows; may exceed 32 bits for huge inputs, which callers refuse
};

// Places count items of rowsPerItem stacked texels each in rows of at most maxWidth
// texels (maxWidth > 0). The width comes from halving the count, not from the
// tightest divisor.
TexelLayout computeTexelLayout(std::uint32_t count, std::uint64_t rowsPerItem, std::uint32_t maxWidth);

// At least width x height of the layout of any count up to count: a layout adds less
// than one row of slots, and a row is at most count and at most maxWidth wide.
inline std::uint64_t mostLayoutTexels(std::uint32_t count, std::uint64_t rowsPerItem, std::uint32_t maxWidth) {
  return (std::uint64_t{count} + (count < maxWidth ? count : maxWidth)) * rowsPerItem;
}

}  // namespace KYX::GpuSkinning
