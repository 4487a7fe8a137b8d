/*
 * Converts four-influence joint data, vertex by vertex, into float texels or buffer elements of
 * indices.
 */
#include "pose/joints.h"

#include <algorithm>
#include <cstring>

#include "encoding/element_writer.h"

namespace KYX::GpuSkinning {

void encodeJointTexture(std::uint32_t vertexCount, const std::uint16_t* indices, const float* weights, void* out) {
  auto* texel = static_cast<std::byte*>(out);
  for (std::size_t i = 0; i < vertexCount; ++i, texel += 16) {
    float packed[4];
    // Index 7 with weight 0.5 gives 7.25. A weight from 0 to 1 adds at most 0.5, so the whole part
    // remains the index.
    for (std::size_t c = 0; c < 4; ++c) packed[c] = weights[4 * i + c] * 0.5f + static_cast<float>(indices[4 * i + c]);
    storeFloats(texel, packed, 4);
  }
}

void writeJointIndicesUInt16(std::byte* out, const std::uint16_t* indices) {
  std::memcpy(out, indices, 4 * sizeof(std::uint16_t));
}

void writeJointIndicesUInt8(std::byte* out, const std::uint16_t* indices) {
  for (std::size_t c = 0; c < 4; ++c) {
    // Without the cap, the cast would turn index 256 into 0.
    out[c] = static_cast<std::byte>(std::min<std::uint16_t>(indices[c], 255));
  }
}

}  // namespace KYX::GpuSkinning
