/*
 * Adapts the runtime's allocator to RapidJSON's allocator interface and builds the document and
 * value types on it, with the pool's chunks and the parse stack both drawn from there.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <rapidjson/document.h>

#include "core/memory/allocator.h"

// RapidJSON documents whose memory comes from the runtime's allocator.
namespace avatar::behavior {

class JsonAllocator {
 public:
  // Tells RapidJSON that blocks must be handed back through Free.
  static const bool kNeedFree = true;
  void* Malloc(std::size_t size) { return size != 0 ? mem::allocate(size) : nullptr; }
  void* Realloc(void* original, std::size_t originalSize, std::size_t newSize) {
    if (newSize == 0) {
      Free(original);
      return nullptr;
    }
    // A resize always moves to a new block. The smaller size bounds the copy: 16 to 64 bytes
    // copies 16, and so does 64 to 16.
    void* grown = mem::allocate(newSize);
    if (original != nullptr) {
      std::memcpy(grown, original, std::min(originalSize, newSize));
      mem::release(original);
    }
    return grown;
  }
  static void Free(void* block) { mem::release(block); }
};

using JsonPoolAllocator = rapidjson::MemoryPoolAllocator<JsonAllocator>;
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonPoolAllocator, JsonAllocator>;
using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonPoolAllocator>;

}  // namespace avatar::behavior
