#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// A host's allocate and free callbacks over malloc that count what they are asked
// for. Instances are never destroyed: blocks made with them may be freed late.
struct HostAllocator {
  std::atomic<std::uint64_t> allocations{0};
  std::atomic<std::uint64_t> frees{0};
  std::atomic<std::uint64_t> lastSize{0};
  std::atomic<bool> failing{false};

  static void* allocate(std::uint64_t size, void* context) {
    auto* self = static_cast<HostAllocator*>(context);
    self->lastSize = size;
    if (self->failing) return nullptr;
    ++self->allocations;
    return std::malloc(size);
  }
  static void free(void* block, void* context) {
    ++static_cast<HostAllocator*>(context)->frees;
    std::free(block);
  }
  std::uint64_t outstanding() const { return allocations - frees; }
  HostAllocator* previous = nullptr;
};

inline HostAllocator* lastHostAllocator = nullptr;

// A host allocator that lives, reachable, for the rest of the process.
inline HostAllocator& newHostAllocator() {
  HostAllocator* host = new (std::malloc(sizeof(HostAllocator))) HostAllocator();
  host->previous = lastHostAllocator;
  lastHostAllocator = host;
  return *host;
}
