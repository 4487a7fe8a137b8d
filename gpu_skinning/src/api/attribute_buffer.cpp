/*
 * Builds checked descriptors for per-attribute buffers and tests a vertex order against such a
 * descriptor, so that encoders can refuse bad input before they write.
 */
#include "api/attribute_buffer.h"

#include "api/library_state.h"
#include "encoding/formats.h"
#include "encoding/ordered_buffer.h"

namespace KYX::GpuSkinning {

kyxGpuSkinningResult describeAttributeBuffer(std::uint32_t count, std::uint32_t format, std::uint32_t accepted,
                                             kyxGpuSkinningBufferDesc* out) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  const std::uint32_t used = effectiveFormat(format);
  // Multiplied in 64 bits so that an oversized product is seen and not wrapped: 0x10000000
  // elements of 16 bytes make 2^32, one more than 32 bits can hold.
  const auto size = narrowSize(std::uint64_t{count} * elementSize(used));
  // The range test comes first, so a refused format never reaches the shift.
  if (formatOutOfRange(format) || count == 0 || !(accepted & (1u << used)) || !size) {
    result |= kyxGpuSkinningResult_InvalidArgument;
  }
  if (!out) result |= kyxGpuSkinningResult_NullPointer;
  if (result) return result;
  *out = {*size, count, used};
  return kyxGpuSkinningResult_Success;
}

kyxGpuSkinningResult checkVertexOrder(const kyxGpuSkinningBufferDesc& desc, std::uint32_t elementBytes,
                                      const std::uint16_t* vertexOrder) {
  const bool within = orderWithin(vertexOrder, wholeElements(desc.sizeInBytes, elementBytes), desc.count);
  return within ? kyxGpuSkinningResult_Success : kyxGpuSkinningResult_InvalidArgument;
}

}  // namespace KYX::GpuSkinning
