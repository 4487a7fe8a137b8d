#pragma once

#include <cstddef>
#include <limits>
#include <new>

#include "core/memory/allocator.h"

namespace mem {

// A standard allocator whose blocks always come from the default heap, untracked,
// whichever thread allocates and whenever: for the runtime's own buffers that must
// never reach the host's hooks (a worker's batch, made as the worker starts and kept
// for its whole life).
template <class T>
struct DefaultHeapAllocator {
  using value_type = T;

  DefaultHeapAllocator() = default;
  template <class U>
  DefaultHeapAllocator(const DefaultHeapAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    const UntrackedScope untracked;
    return static_cast<T*>(mem::allocate(count * sizeof(T), alignof(T)));
  }
  void deallocate(T* block, std::size_t) noexcept { release(block); }

  template <class U>
  bool operator==(const DefaultHeapAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace mem
