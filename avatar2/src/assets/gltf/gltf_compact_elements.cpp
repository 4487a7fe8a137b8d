/*
 * Supplies the per-element copy functions for the compact buffers and the destination check that
 * comes before a copy. The functions share one signature, so a copy loop can choose one by pointer
 * and call it per element.
 */
#include "assets/gltf/gltf_compact_elements.h"

#include <cstring>
#include <limits>

#include "assets/gltf/gltf_quantized_forms.h"

namespace avatar::asset {

// memcpy puts no alignment demand on either pointer, but the two ranges must not overlap.
void copy4Bytes(const std::uint8_t* source, std::uint8_t* destination) { std::memcpy(destination, source, 4); }
void copy6Bytes(const std::uint8_t* source, std::uint8_t* destination) { std::memcpy(destination, source, 6); }
void copy8Bytes(const std::uint8_t* source, std::uint8_t* destination) { std::memcpy(destination, source, 8); }
void copy12Bytes(const std::uint8_t* source, std::uint8_t* destination) { std::memcpy(destination, source, 12); }
void copy16Bytes(const std::uint8_t* source, std::uint8_t* destination) { std::memcpy(destination, source, 16); }

// Reads 6 bytes and writes 4, so source and destination advance by different amounts.
void copySnorm10SharedExponent(const std::uint8_t* source, std::uint8_t* destination) {
  std::int16_t xyz[3];
  std::memcpy(xyz, source, sizeof(xyz));
  const std::uint32_t packed = gltf::packSnorm10SharedExponent(xyz);
  std::memcpy(destination, &packed, sizeof(packed));
}

std::optional<::asset::AssetResult> checkCompactCopy(const CompactDestination& destination, std::uint32_t stride,
                                                     std::uint32_t count, std::uint32_t elementSize) {
  using ::asset::AssetError;
  using ::asset::AssetResult;
  // The largest size_t value is refused as a size, before any arithmetic uses it.
  if (destination.size == std::numeric_limits<std::size_t>::max() || (!destination.data && destination.size != 0)) {
    return AssetResult::fail(AssetError::BadParameter);
  }
  if (count == 0 || destination.size == 0 || stride == 0) return AssetResult::fail(AssetError::DataNotAvailable);
  // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass. The last
  // element needs a full stride too.
  if (destination.size < std::uint64_t{stride} * count) return AssetResult::fail(AssetError::BufferTooSmall);
  if (stride < elementSize) return AssetResult::fail(AssetError::BadParameter);
  return std::nullopt;
}

}  // namespace avatar::asset
