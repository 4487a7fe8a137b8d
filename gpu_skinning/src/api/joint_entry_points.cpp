// The joint entry points: influences as a texture, or as weight and index buffers.
#include <cstddef>

#include "api/attribute_buffer.h"
#include "api/library_state.h"
#include "encoding/element_writer.h"
#include "encoding/formats.h"
#include "encoding/ordered_buffer.h"
#include "encoding/texel_layout.h"
#include "kyx_gpu_skinning.h"
#include "pose/joints.h"

using namespace KYX::GpuSkinning;

namespace {

// Four floats of 4 bytes each. It has to agree with the Float32x4 format of the weights descriptor
// and with the four floats stored per vertex below.
constexpr std::uint32_t kWeightBytes = 16;

// The checks common to both buffer encoders. A zero result promises that the four pointers are not
// null and that the count is not zero, which the callers rely on when they read through desc.
kyxGpuSkinningResult checkBufferEncode(const kyxGpuSkinningBufferDesc* desc, const void* source,
                                       const uint16_t* vertexOrder, const void* bufferData) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (!desc || !source || !vertexOrder || !bufferData) result |= kyxGpuSkinningResult_NullPointer;
  // The descriptor may be null at this point, as the line above only records the fault, so it is
  // tested again before its count is read.
  if (desc && desc->count == 0) result |= kyxGpuSkinningResult_InvalidArgument;
  return result;
}

}  // namespace

extern "C" {

kyxGpuSkinningResult kyxGpuSkinning_JointTextureDesc(uint32_t maxTextureWidth, uint32_t vertexCount,
                                                     kyxGpuSkinningTextureDesc* outDesc) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (!outDesc) result |= kyxGpuSkinningResult_NullPointer;
  if (maxTextureWidth == 0 || vertexCount == 0) result |= kyxGpuSkinningResult_InvalidArgument;
  if (result) return result;
  const TexelLayout layout = computeTexelLayout(vertexCount, 1, maxTextureWidth);
  // Each texel takes 16 bytes, so a layout of 100 by 2 gives 3200. The height is narrowed to 32
  // bits only after this size is known to fit, which bounds the height as well.
  const auto size = narrowSize(layout.height * layout.width * 16);
  if (!size) return kyxGpuSkinningResult_InvalidArgument;
  *outDesc = {layout.width, static_cast<uint32_t>(layout.height), *size};
  return kyxGpuSkinningResult_Success;
}

kyxGpuSkinningResult kyxGpuSkinning_JointEncodeTextureData(const kyxGpuSkinningTextureDesc* desc,
                                                           uint32_t vertexCount, const uint16_t* jointIndices,
                                                           const float* jointWeights, void* textureData,
                                                           uint32_t outputSize) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (!desc || !jointIndices || !jointWeights || !textureData) result |= kyxGpuSkinningResult_NullPointer;
  if (vertexCount == 0) result |= kyxGpuSkinningResult_InvalidArgument;
  // The texels must fit the descriptor, and the descriptor the output.
  if (desc && (outputSize < desc->sizeInBytes || std::uint64_t{vertexCount} * 16 > desc->sizeInBytes)) {
    // For 100 vertices the descriptor must hold at least 1600 bytes and the output at least what
    // the descriptor says. The vertex product is taken in 64 bits, since 0x10000000 vertices times
    // 16 would wrap to 0 in 32 and pass.
    result |= kyxGpuSkinningResult_BufferTooSmall;
  }
  if (result) return result;
  // The encoder is given no texture width, so the vertices are written without regard to where a
  // texture row ends.
  encodeJointTexture(vertexCount, jointIndices, jointWeights, textureData);
  return kyxGpuSkinningResult_Success;
}

kyxGpuSkinningResult kyxGpuSkinning_JointWeightsBufferDesc(uint32_t vertexCount, kyxGpuSkinningBufferDesc* outDesc) {
  // The caller has no choice of format for weights, so a failure here comes from the count, the
  // output pointer or the missing initialisation.
  return describeAttributeBuffer(vertexCount, kyxGpuSkinningFormat_Float32x4, formatMask({0}), outDesc);
}

kyxGpuSkinningResult kyxGpuSkinning_JointIndicesBufferDesc(uint32_t vertexCount, uint32_t format,
                                                           kyxGpuSkinningBufferDesc* outDesc) {
  // The mask has bits 3 and 4 set, 8 + 16 = 24; any other format is refused with InvalidArgument.
  // The descriptor records the effective format, which may differ from the one passed in.
  return describeAttributeBuffer(vertexCount, format, formatMask({3, 4}), outDesc);
}

kyxGpuSkinningResult kyxGpuSkinning_EncodeJointWeightsBufferData(const kyxGpuSkinningBufferDesc* desc,
                                                                 const float* jointWeights,
                                                                 const uint16_t* vertexOrder, void* bufferData) {
  // Must come first: the order check below reads through both desc and vertexOrder.
  if (const auto bad = checkBufferEncode(desc, jointWeights, vertexOrder, bufferData)) return bad;
  // The whole order is checked before the first write, so a bad entry leaves bufferData untouched.
  if (const auto bad = checkVertexOrder(*desc, kWeightBytes, vertexOrder)) return bad;
  // The number of elements comes from sizeInBytes and not from count, so vertexOrder needs an
  // entry for each element that the size holds. The source is indexed by the vertex v: vertex 5
  // takes floats 20 to 23.
  writeOrderedElements(wholeElements(desc->sizeInBytes, kWeightBytes), kWeightBytes, vertexOrder, bufferData,
                       [&](std::byte* out, std::uint16_t v) { storeFloats(out, jointWeights + std::size_t{v} * 4, 4); });
  return kyxGpuSkinningResult_Success;
}

kyxGpuSkinningResult kyxGpuSkinning_EncodeJointIndicesBufferData(const kyxGpuSkinningBufferDesc* desc,
                                                                 const uint16_t* jointIndices,
                                                                 const uint16_t* vertexOrder, void* bufferData) {
  if (const auto bad = checkBufferEncode(desc, jointIndices, vertexOrder, bufferData)) return bad;
  const std::uint32_t format = effectiveFormat(desc->format);
  // The descriptor comes from the caller and may hold any format. For the others the call succeeds
  // without looking at the vertex order or writing to bufferData.
  if (format != kyxGpuSkinningFormat_UInt16x4 && format != kyxGpuSkinningFormat_UInt8x4) {
    return kyxGpuSkinningResult_Success;  // no index buffer in the other formats
  }
  const std::uint32_t elementBytes = elementSize(format);
  if (const auto bad = checkVertexOrder(*desc, elementBytes, vertexOrder)) return bad;
  // The writer is picked once for the whole buffer. Both functions must keep the same signature,
  // or the two arms no longer have a common type.
  const auto write = format == kyxGpuSkinningFormat_UInt16x4 ? writeJointIndicesUInt16 : writeJointIndicesUInt8;
  // As with the weights, vertex v owns four values in a row, so its indices start at v * 4.
  writeOrderedElements(wholeElements(desc->sizeInBytes, elementBytes), elementBytes, vertexOrder, bufferData,
                       [&](std::byte* out, std::uint16_t v) { write(out, jointIndices + std::size_t{v} * 4); });
  return kyxGpuSkinningResult_Success;
}

}  // extern "C"
