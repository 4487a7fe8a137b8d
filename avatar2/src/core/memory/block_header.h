#pragma once

#include <cstdint>

#include "core/memory/allocator.h"

namespace mem {

// Sits directly in front of the pointer handed out.
struct BlockHeader {
  std::uint64_t size;     // the whole block as allocated, header included
  FreeFunction free;      // the free callback in force at allocation
  void* context;          // the context in force at allocation
  std::uint32_t session;  // the tracking session that counted the block; 0 = untracked
  std::uint32_t padding;  // bytes between the block's start and the header (aligned blocks)
};

inline constexpr std::size_t kHeaderSize = 32;
static_assert(sizeof(BlockHeader) == kHeaderSize);

}  // namespace mem
