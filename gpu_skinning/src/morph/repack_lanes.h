#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "encoding/element_writer.h"
#include "encoding/packed1010102.h"

namespace KYX::GpuSkinning {

// Packs again, with the scalar packer, the words first + l of a vector block for
// each bit l of `lanes` (lanes whose vector packing cannot stand).
template <class Index>
inline void repackLanes(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                        const Index* vertices, std::size_t first, std::uint32_t lanes) {
  for (; lanes != 0; lanes &= lanes - 1) {
    const std::size_t w = first + static_cast<std::size_t>(std::countr_zero(lanes));
    storeWord(out + w * stride, packSnorm10x3Exp2(deltas + std::size_t{vertices[w]} * 3, scale));
  }
}

// The whole blocks of kWidth words of a run: packBlocks(i, repack) packs and stores
// blocks from word i on up to and including the first with lanes to repack (marked
// in repack) and returns its start, or the end of the whole blocks; those lanes are
// packed again here. Returns the words written. Keeping the scalar packer out of
// packBlocks keeps its loop free of calls.
template <std::size_t kWidth, class Mask, class Index, class PackBlocks>
inline std::size_t packWholeBlocks(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                                   const Index* vertices, std::size_t count, PackBlocks packBlocks) {
  std::size_t i = 0;
  Mask repack = 0;
  while ((i = packBlocks(i, repack)) + kWidth <= count) {
    repackLanes(out, stride, scale, deltas, vertices, i, repack);
    i += kWidth;
  }
  return i;
}

}  // namespace KYX::GpuSkinning
