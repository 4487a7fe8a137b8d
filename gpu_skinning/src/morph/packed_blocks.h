#pragma once

#include <cstddef>
#include <cstdint>

namespace KYX::GpuSkinning {

// writePackedRun's words a vector block at a time (the caller checks that the
// processor has the instructions): each writes the whole blocks of eight (AVX2) or
// sixteen (AVX-512) words of the run and returns how many words that is. Index is
// std::uint16_t or std::uint32_t.
template <class Index>
std::size_t writePackedBlocksAvx2(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                                  const Index* vertices, std::size_t count);
template <class Index>
std::size_t writePackedBlocksAvx512(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                                    const Index* vertices, std::size_t count);

}  // namespace KYX::GpuSkinning
