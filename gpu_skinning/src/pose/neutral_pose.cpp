/*
 * Lays out the unskinned positions, normals and optional tangents in three ways: as texture rows,
 * as interleaved records, or as single buffer elements. The texture writer and the size function
 * share one placement rule, so a change to either must be made in both. Tangents are optional in
 * the texture, and a null pointer there selects two rows per group instead of three.
 */
#include "pose/neutral_pose.h"

#include "encoding/element_writer.h"
#include "encoding/packed1010102.h"

namespace KYX::GpuSkinning {
namespace {

constexpr std::size_t kTexelBytes = 16;

void storeTexel(std::byte* out, const float* xyz, float w) {
  const float texel[4] = {xyz[0], xyz[1], xyz[2], w};
  storeFloats(out, texel, 4);
}

void storeComponents(std::byte* out, std::uint32_t componentBytes, const float* values, std::size_t count) {
  if (componentBytes == 4) {
    storeFloats(out, values, count);
  } else {
    storeHalves(out, values, count);
  }
}

}  // namespace

// With width 4, 6 vertices and 3 rows, the last vertex is 5, its last row is 1 * 3 + 2 = 5 and its
// column is 1, so the end is (5 * 4 + 1 + 1) * 16 = 352 bytes.
std::uint64_t neutralPoseTextureEnd(std::uint32_t width, std::uint32_t vertexCount, std::uint32_t rows) {
  // A count of 0 would wrap here, hence the precondition.
  const std::uint64_t last = vertexCount - 1;
  const std::uint64_t lastRow = last / width * rows + rows - 1;
  return (lastRow * width + last % width + 1) * kTexelBytes;
}

void encodeNeutralPoseTexture(std::uint32_t width, std::uint32_t vertexCount, const float* positions,
                              const float* normals, const float* tangents, void* out) {
  const std::uint64_t rows = neutralPoseRows(tangents != nullptr);
  auto* bytes = static_cast<std::byte*>(out);
  auto texelAt = [&](std::uint64_t row, std::uint64_t column) { return bytes + (row * width + column) * kTexelBytes; };
  for (std::uint64_t i = 0; i < vertexCount; ++i) {
    // The division comes first: vertex 5 at width 4 is in group 1, which starts at row 3 when
    // there are three rows.
    const std::uint64_t row = i / width * rows;
    const std::uint64_t column = i % width;
    storeTexel(texelAt(row, column), positions + 3 * i, 1.0f);
    storeTexel(texelAt(row + 1, column), normals + 3 * i, 0.0f);
    if (tangents) {
      const float* t = tangents + 4 * i;
      // Only exactly -1 selects 0.25; a handedness of 0 gives 0.75.
      storeTexel(texelAt(row + 2, column), t, t[3] == -1.0f ? 0.25f : 0.75f);
    }
  }
}

void encodeInterleavedNeutralPose(const InterleavedLayout& layout, std::uint32_t vertexCount, const float* positions,
                                  const float* normals, const float* tangents, void* out) {
  const std::uint32_t s = layout.componentBytes;
  // Padding is skipped, not written, so those bytes keep their old contents. These steps must add
  // up to layout.stride().
  const std::uint32_t pad = layout.pad ? s : 0;
  auto* record = static_cast<std::byte*>(out);
  for (std::size_t i = 0; i < vertexCount; ++i, record += layout.stride()) {
    std::byte* at = record;
    storeComponents(at, s, positions + 3 * i, 3);
    at += 3 * s + pad;
    if (layout.normals) {
      storeComponents(at, s, normals + 3 * i, 3);
      at += 3 * s + pad;
    }
    if (layout.tangents) storeComponents(at, s, tangents + 4 * i, 4);
  }
}

void writePositionElement(std::byte* out, std::uint32_t format, const float* position) {
  if (format == 0) {
    storeFloats(out, position, 3);  // the fourth float keeps what the buffer held
  } else {
    storeHalf4(out, position, 3);
  }
}

void writeNormalElement(std::byte* out, std::uint32_t format, const float* normal) {
  static constexpr float unitScale[3] = {1, 1, 1};
  if (format == 2) {
    storeWord(out, packSnorm10x3Exp2(normal, unitScale));
  } else {
    // Formats other than 2 share the position encodings: 0 is floats, the rest halves.
    writePositionElement(out, format, normal);
  }
}

void writeTangentElement(std::byte* out, std::uint32_t format, const float* tangent) {
  switch (format) {
    case 0: storeFloats(out, tangent, 4); break;
    case 1: storeHalf4(out, tangent, 4); break;
    default: storeWord(out, packSnorm10x3W2(tangent)); break;
  }
}

}  // namespace KYX::GpuSkinning
