#pragma once

#include <cstddef>
#include <cstdint>

namespace KYX::GpuSkinning {

// Float16x4 elements of runs of sixteen vertices that follow each other in the mesh,
// with AVX-512 and F16C (the caller checks for both), 8 bytes apart: writes blocks
// of sixteen from the start up to the first block that is no run, and returns how
// many elements that is. Bits as floatToHalf's, the fourth half 0.
std::size_t writeHalfRunsAvx512(std::byte* out, const float* deltas, const std::uint16_t* vertices, std::size_t count);
std::size_t writeHalfRunsAvx512(std::byte* out, const float* deltas, const std::uint32_t* vertices, std::size_t count);

}  // namespace KYX::GpuSkinning
