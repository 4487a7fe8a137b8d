#pragma once

#include <cstdint>
#include <initializer_list>

#include "kyx_gpu_skinning.h"

namespace KYX::GpuSkinning {

// Bit set of the formats a kind of per-attribute buffer accepts.
constexpr std::uint32_t formatMask(std::initializer_list<std::uint32_t> formats) {
  std::uint32_t mask = 0;
  for (std::uint32_t format : formats) mask |= 1u << format;
  return mask;
}

// Fills a buffer descriptor {count * element size, count, format} after the checks:
// InvalidArgument for a format out of range or not accepted, a zero count or a size
// beyond 32 bits; NullPointer for a null output.
kyxGpuSkinningResult describeAttributeBuffer(std::uint32_t count, std::uint32_t format, std::uint32_t accepted,
                                             kyxGpuSkinningBufferDesc* out);

// InvalidArgument when a vertex order entry among the elements the descriptor's
// size holds names no vertex of its count.
kyxGpuSkinningResult checkVertexOrder(const kyxGpuSkinningBufferDesc& desc, std::uint32_t elementBytes,
                                      const std::uint16_t* vertexOrder);

}  // namespace KYX::GpuSkinning
