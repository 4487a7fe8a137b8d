#pragma once

#include <cstddef>
#include <cstdint>

namespace KYX::GpuSkinning {

// Source layout: four uint16 joint indices and four float weights per vertex.

// One texel per vertex, texels back to back: per influence weight * 0.5 + index.
void encodeJointTexture(std::uint32_t vertexCount, const std::uint16_t* indices, const float* weights, void* out);

// The four indices as UInt16x4 (8 bytes) or, each capped at 255, UInt8x4 (4 bytes).
void writeJointIndicesUInt16(std::byte* out, const std::uint16_t* indices);
void writeJointIndicesUInt8(std::byte* out, const std::uint16_t* indices);

}  // namespace KYX::GpuSkinning
