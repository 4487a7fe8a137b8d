#include "direct_renderer/memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/no_destructor.h"

namespace KyxHQ {

void* KyxMemory::allocate(std::size_t bytes, std::size_t) {
  const std::size_t a = std::max<std::size_t>(alignment_, 1);
  // The aligned start lies at most 4 + a - 1 bytes past the raw block.
  const std::size_t front = a - 1 + 4;
  if (bytes > SIZE_MAX - front - a) return nullptr;
  const std::size_t total = bytes + front;
  auto* raw = static_cast<unsigned char*>(std::malloc(total));
  if (!raw) return nullptr;
  std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(raw) + 4 + a - 1) / a * a;
  auto distance = std::uint32_t(start - reinterpret_cast<std::uintptr_t>(raw));
  std::memcpy(reinterpret_cast<void*>(start - 4), &distance, 4);
  return reinterpret_cast<void*>(start);
}

std::int32_t KyxMemory::free(void** pointer) {
  if (!pointer || !*pointer) return 0;
  auto* block = static_cast<unsigned char*>(*pointer);
  std::uint32_t distance;
  std::memcpy(&distance, block - 4, 4);
  std::free(block - distance);
  *pointer = nullptr;
  return 0;
}

// Never destroyed: renderers the host never destroyed may allocate through it while
// the process ends.
KyxMemory& processMemory() {
  static platform::NoDestructor<KyxMemory> memory(16);
  return *memory;
}

}  // namespace KyxHQ
