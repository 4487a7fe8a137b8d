/*
 * Supplies the default hooks and builds aligned blocks on top of them, hiding the hook's own
 * pointer in front of each block so that the free can find it.
 */
#include "platform/memory.h"

#include <cstdlib>

namespace kyxa {

AllocateHook allocate = [](std::uint64_t bytes) -> void* { return std::malloc(bytes); };
FreeHook free = [](void* block) { std::free(block); };

void* allocateAligned(std::uint64_t bytes, std::uint64_t alignment) {
  std::uint64_t extra = alignment + sizeof(void*);
  if (bytes > UINT64_MAX - extra) return nullptr;
  auto* raw = static_cast<std::uint8_t*>(allocate(bytes + extra));
  if (!raw) return nullptr;
  // With raw 0x1008 and alignment 16, start is 0x1010 and the saved pointer fills 0x1008 to
  // 0x100F.
  auto start = (reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*) + alignment - 1) & ~(alignment - 1);
  reinterpret_cast<void**>(start)[-1] = raw;
  return reinterpret_cast<void*>(start);
}

void freeAligned(void* block) {
  if (block) free(static_cast<void**>(block)[-1]);
}

}  // namespace kyxa
