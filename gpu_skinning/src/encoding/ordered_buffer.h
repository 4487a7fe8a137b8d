#pragma once

#include <cstddef>
#include <cstdint>

namespace KYX::GpuSkinning {

// Per-attribute buffers hold one element per entry of the vertex order: element k
// is source vertex order[k]. As many whole elements as sizeInBytes holds are written.

inline std::uint32_t wholeElements(std::uint32_t sizeInBytes, std::uint32_t elementBytes) {
  return sizeInBytes / elementBytes;
}

// Whether the first `elements` entries of the order all name one of `count` vertices.
inline bool orderWithin(const std::uint16_t* order, std::uint32_t elements, std::uint32_t count) {
  for (std::uint32_t k = 0; k < elements; ++k) {
    if (order[k] >= count) return false;
  }
  return true;
}

template <class WriteElement>
void writeOrderedElements(std::uint32_t elements, std::uint32_t elementBytes, const std::uint16_t* order,
                          void* out, WriteElement&& write) {
  auto* bytes = static_cast<std::byte*>(out);
  for (std::uint32_t k = 0; k < elements; ++k) write(bytes + std::size_t{k} * elementBytes, order[k]);
}

}  // namespace KYX::GpuSkinning
