#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace math::expressions {

// Standard-library allocator for structures that live until the process exits: their
// blocks bypass the runtime's counted allocator, so a leak check at shutdown does not
// report them, whichever start-up first filled them.
template <class T>
struct UntrackedAllocator {
  using value_type = T;

  UntrackedAllocator() noexcept = default;
  template <class U>
  UntrackedAllocator(const UntrackedAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    if (void* block = std::malloc(count * sizeof(T))) return static_cast<T*>(block);
    throw std::bad_alloc();
  }
  void deallocate(T* block, std::size_t) noexcept { std::free(block); }

  template <class U>
  bool operator==(const UntrackedAllocator<U>&) const noexcept { return true; }
};

}  // namespace math::expressions
