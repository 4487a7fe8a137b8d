#pragma once

#include <cstdint>
#include <optional>

#include "kyx_gpu_skinning.h"

namespace KYX::GpuSkinning {

inline bool formatOutOfRange(std::uint32_t format) { return format > kyxGpuSkinningFormat_UInt8x4; }

// Formats above the last one count as Float32x4.
inline std::uint32_t effectiveFormat(std::uint32_t format) {
  return formatOutOfRange(format) ? std::uint32_t{kyxGpuSkinningFormat_Float32x4} : format;
}

// Bytes of one element of a per-attribute buffer in the format (0 to 4).
inline std::uint32_t elementSize(std::uint32_t format) {
  constexpr std::uint32_t sizes[] = {16, 8, 4, 8, 4};
  return sizes[effectiveFormat(format)];
}

// A size computed in 64 bits, or nothing when it does not fit the 32 bits the
// interface carries.
inline std::optional<std::uint32_t> narrowSize(std::uint64_t size) {
  if (size > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(size);
}

}  // namespace KYX::GpuSkinning
