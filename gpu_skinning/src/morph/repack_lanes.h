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

}  // namespace KYX::GpuSkinning
