#pragma once

#include <cstddef>
#include <cstdint>

namespace KYX::GpuSkinning {

// Source layout: positions and normals three floats per vertex, tangents four.

// Rows per group of vertices in the neutral pose texture.
inline std::uint32_t neutralPoseRows(bool withTangents) { return withTangents ? 3 : 2; }

// Bytes from the start of the neutral pose texture to the end of its last written
// texel, for rows of width texels (width, vertexCount > 0).
std::uint64_t neutralPoseTextureEnd(std::uint32_t width, std::uint32_t vertexCount, std::uint32_t rows);

// Writes per vertex a position texel (x, y, z, 1), a normal texel (x, y, z, 0) and,
// with tangents, a tangent texel (x, y, z, 0.25 for handedness -1 else 0.75).
void encodeNeutralPoseTexture(std::uint32_t width, std::uint32_t vertexCount, const float* positions,
                              const float* normals, const float* tangents, void* out);

// Interleaved vertex records: position, [pad], [normal, [pad]], [tangent], in 32-bit
// floats (format 0) or halves (format 1).
struct InterleavedLayout {
  std::uint32_t componentBytes;
  bool pad;
  bool normals;
  bool tangents;
  std::uint32_t stride() const {
    const std::uint32_t p = pad ? 1 : 0;
    return componentBytes * (3 + p + (normals ? 3 + p : 0) + (tangents ? 4 : 0));
  }
};

void encodeInterleavedNeutralPose(const InterleavedLayout& layout, std::uint32_t vertexCount, const float* positions,
                                  const float* normals, const float* tangents, void* out);

// Per-attribute buffer elements in a format the attribute accepts.
void writePositionElement(std::byte* out, std::uint32_t format, const float* position);
void writeNormalElement(std::byte* out, std::uint32_t format, const float* normal);
void writeTangentElement(std::byte* out, std::uint32_t format, const float* tangent);

}  // namespace KYX::GpuSkinning
