#pragma once

#include <cstddef>
#include <cstdint>

namespace KYX::GpuSkinning {

// Writes `count` exponent-form Packed1010102 words, word i (at out + i * stride)
// packing the delta of vertex vertices[i] from `deltas` (three floats per vertex)
// with the per-component scale. Bytes equal those of packSnorm10x3Exp2, word by word.
void writePackedRun(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                    const std::uint16_t* vertices, std::size_t count);
void writePackedRun(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                    const std::uint32_t* vertices, std::size_t count);

}  // namespace KYX::GpuSkinning
