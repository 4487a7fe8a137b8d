// The neutral pose entry points: a texture, an interleaved vertex buffer and one
// buffer per attribute.
#include <cstddef>

#include "api/attribute_buffer.h"
#include "api/library_state.h"
#include "encoding/formats.h"
#include "encoding/ordered_buffer.h"
#include "encoding/texel_layout.h"
#include "kyx_gpu_skinning.h"
#include "pose/neutral_pose.h"

using namespace KYX::GpuSkinning;

namespace {

using ElementWriter = void (*)(std::byte*, std::uint32_t, const float*);

// Ties one vertex attribute to what its encoder needs. Bit n of accepted stands for format n,
// sourceFloats is the distance in floats from one vertex to the next in the caller's array, and
// write stores one element.
struct NeutralAttribute {
  std::uint32_t accepted;
  std::uint32_t sourceFloats;
  ElementWriter write;
};

// Positions take formats 0 and 1 only, while normals and tangents also take 2. The describe and
// encode functions read the same mask, so a format refused by one is refused by the other.
constexpr NeutralAttribute kPositions{formatMask({0, 1}), 3, writePositionElement};
constexpr NeutralAttribute kNormals{formatMask({0, 1, 2}), 3, writeNormalElement};
constexpr NeutralAttribute kTangents{formatMask({0, 1, 2}), 4, writeTangentElement};

// Shared body of the three per-attribute encoders. Arguments are checked first, then the vertex
// order, and only then is bufferData written.
kyxGpuSkinningResult encodeAttribute(const NeutralAttribute& attribute, const kyxGpuSkinningBufferDesc* desc,
                                     const float* source, const uint16_t* vertexOrder, void* bufferData) {
  // Failures are OR-ed together, so a call with a null source and a count of 0 returns both bits
  // at once.
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (!desc || !source || !vertexOrder || !bufferData) result |= kyxGpuSkinningResult_NullPointer;
  // The range test must stay ahead of the mask test, because shifting 1u by 32 or more is
  // undefined. A null desc skips the whole line and is reported as a null pointer only.
  if (desc && (formatOutOfRange(desc->format) || desc->count == 0 || !(attribute.accepted & (1u << desc->format)))) {
    result |= kyxGpuSkinningResult_InvalidArgument;
  }
  // Past this return desc is non-null and its format is accepted, which the dereferences below
  // depend on.
  if (result) return result;
  const std::uint32_t elementBytes = elementSize(desc->format);
  // A failing order check ends the call with its own result code, before any element is written.
  if (const auto bad = checkVertexOrder(*desc, elementBytes, vertexOrder)) return bad;
  // The number of elements written follows from sizeInBytes and the element size, not from
  // desc->count.
  writeOrderedElements(wholeElements(desc->sizeInBytes, elementBytes), elementBytes, vertexOrder, bufferData,
                       [&](std::byte* out, std::uint16_t v) {
                         // v is an index into the source arrays, taken from vertexOrder. Vertex 5
                         // starts at float 15 for positions (5 * 3) and at float 20 for tangents
                         // (5 * 4), so the source must reach as far as the highest index in the
                         // order.
                         attribute.write(out, desc->format, source + std::size_t{v} * attribute.sourceFloats);
                       });
  return kyxGpuSkinningResult_Success;
}

}  // namespace

extern "C" {

// Computes the texture shape that holds vertexCount vertices within the given width. outDesc is
// written only on success.
kyxGpuSkinningResult kyxGpuSkinning_NeutralPoseTextureDesc(uint32_t maxTextureWidth, uint32_t vertexCount,
                                                           uint8_t withTangents, kyxGpuSkinningTextureDesc* outDesc) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (!outDesc) result |= kyxGpuSkinningResult_NullPointer;
  if (maxTextureWidth == 0 || vertexCount == 0) result |= kyxGpuSkinningResult_InvalidArgument;
  if (result) return result;
  // Only the value 1 selects the layout with tangents; 0, 2 and the rest select the one without.
  const TexelLayout layout = computeTexelLayout(vertexCount, neutralPoseRows(withTangents == 1), maxTextureWidth);
  // Each texel takes 16 bytes. When narrowSize yields nothing the call fails here, before height
  // is cast to 32 bits for the descriptor.
  const auto size = narrowSize(layout.height * layout.width * 16);
  if (!size) return kyxGpuSkinningResult_InvalidArgument;
  *outDesc = {layout.width, static_cast<uint32_t>(layout.height), *size};
  return kyxGpuSkinningResult_Success;
}

// Tangents may be null here: they are left out of the null check, and their presence decides how
// many rows the size check below expects.
kyxGpuSkinningResult kyxGpuSkinning_NeutralPoseEncodeTextureData(const kyxGpuSkinningTextureDesc* desc,
                                                                 uint32_t vertexCount, const float* positions,
                                                                 const float* normals, const float* tangents,
                                                                 void* textureData, uint32_t outputSize) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (!desc || !positions || !normals || !textureData) result |= kyxGpuSkinningResult_NullPointer;
  // False for a null desc too, so the later test can read desc->width behind this one flag. Line
  // by line, a null desc then counts as a null pointer and not also as an invalid argument.
  const bool shapeValid = desc && desc->width != 0 && desc->height != 0;
  if (outputSize == 0 || vertexCount == 0 || (desc && !shapeValid)) result |= kyxGpuSkinningResult_InvalidArgument;
  // First half of the size guarantee: the output holds what the descriptor promises. The next
  // check covers the second half, that the descriptor holds all the texels.
  if (desc && outputSize < desc->sizeInBytes) result |= kyxGpuSkinningResult_BufferTooSmall;
  // A descriptor made for fewer vertices or without tangents would not hold the texels.
  if (shapeValid && vertexCount != 0 &&
      neutralPoseTextureEnd(desc->width, vertexCount, neutralPoseRows(tangents != nullptr)) > desc->sizeInBytes) {
    result |= kyxGpuSkinningResult_BufferTooSmall;
  }
  if (result) return result;
  // outputSize is not passed on, so the encoder depends on the two size checks above to stay
  // within textureData.
  encodeNeutralPoseTexture(desc->width, vertexCount, positions, normals, tangents, textureData);
  return kyxGpuSkinningResult_Success;
}

// Only positions are required. Null normals or tangents are left out of the interleaved layout,
// which changes the stride.
kyxGpuSkinningResult kyxGpuSkinning_NeutralPoseEncodeBufferData(uint32_t vertexCount, const float* positions,
                                                                const float* normals, const float* tangents,
                                                                uint32_t format, uint8_t padToFour, void* bufferData,
                                                                uint32_t outputSize) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (!positions || !bufferData) result |= kyxGpuSkinningResult_NullPointer;
  if (outputSize == 0 || vertexCount == 0) result |= kyxGpuSkinningResult_InvalidArgument;
  if (result) return result;
  // The checks and the layout use the mapped format, not the number the caller passed.
  const std::uint32_t used = effectiveFormat(format);
  if (used > kyxGpuSkinningFormat_Float16x4) return kyxGpuSkinningResult_EncodeFailed;
  const InterleavedLayout layout{used == 0 ? 4u : 2u, padToFour != 0, normals != nullptr, tangents != nullptr};
  // The product is taken in 64 bits. With a stride of 16, 268435456 vertices need 4294967296
  // bytes, which in 32 bits would wrap to 0 and pass for any outputSize.
  if (outputSize < std::uint64_t{vertexCount} * layout.stride()) return kyxGpuSkinningResult_EncodeFailed;
  encodeInterleavedNeutralPose(layout, vertexCount, positions, normals, tangents, bufferData);
  return kyxGpuSkinningResult_Success;
}

kyxGpuSkinningResult kyxGpuSkinning_NeutralPositionsBufferDesc(uint32_t vertexCount, uint32_t format,
                                                               kyxGpuSkinningBufferDesc* outDesc) {
  // Uses the mask that encodeAttribute tests, so the two calls agree on the formats for positions.
  return describeAttributeBuffer(vertexCount, format, kPositions.accepted, outDesc);
}

kyxGpuSkinningResult kyxGpuSkinning_NeutralNormalsBufferDesc(uint32_t vertexCount, uint32_t format,
                                                             kyxGpuSkinningBufferDesc* outDesc) {
  return describeAttributeBuffer(vertexCount, format, kNormals.accepted, outDesc);
}

kyxGpuSkinningResult kyxGpuSkinning_NeutralTangentsBufferDesc(uint32_t vertexCount, uint32_t format,
                                                              kyxGpuSkinningBufferDesc* outDesc) {
  return describeAttributeBuffer(vertexCount, format, kTangents.accepted, outDesc);
}

kyxGpuSkinningResult kyxGpuSkinning_EncodeNeutralPositionsBufferData(const kyxGpuSkinningBufferDesc* desc,
                                                                     const float* positions,
                                                                     const uint16_t* vertexOrder, void* bufferData) {
  return encodeAttribute(kPositions, desc, positions, vertexOrder, bufferData);
}

kyxGpuSkinningResult kyxGpuSkinning_EncodeNeutralNormalsBufferData(const kyxGpuSkinningBufferDesc* desc,
                                                                   const float* normals, const uint16_t* vertexOrder,
                                                                   void* bufferData) {
  return encodeAttribute(kNormals, desc, normals, vertexOrder, bufferData);
}

// Expects four floats per vertex in tangents, where the position and normal encoders expect three.
kyxGpuSkinningResult kyxGpuSkinning_EncodeNeutralTangentsBufferData(const kyxGpuSkinningBufferDesc* desc,
                                                                    const float* tangents,
                                                                    const uint16_t* vertexOrder, void* bufferData) {
  return encodeAttribute(kTangents, desc, tangents, vertexOrder, bufferData);
}

}  // extern "C"
