#pragma once

#include <cstddef>
#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_Types.h"

// The runtime's one allocator: every global new and delete of the library comes here.
// The host may install its own allocate and free callbacks at start-up; each block
// remembers the free callback and context it was made with, so it always goes back
// to the allocator that made it.
namespace mem {

using AllocateFunction = void* (*)(std::uint64_t size, void* context);
using FreeFunction = void (*)(void* block, void* context);

// Bytes (headers included) and blocks of tracked allocations.
struct MemoryStats {
  std::uint64_t currentBytes = 0;
  std::uint64_t currentBlocks = 0;
  std::uint64_t peakBytes = 0;
  std::uint64_t peakBlocks = 0;
  std::uint64_t totalBytes = 0;
  std::uint64_t totalBlocks = 0;
  bool operator==(const MemoryStats&) const = default;
};

// Installs the callbacks (the default heap where both are null), zeroes the counters
// and starts tracking. BadParameter, changing nothing, when only one callback is given
// or a context comes without callbacks.
kyxAvatar2Result setAllocator(AllocateFunction allocate, FreeFunction free, void* context, bool leakCheck);

// A block of size bytes aligned to the platform's default; throws std::bad_alloc.
void* allocate(std::size_t size);
// A block aligned to alignment (a power of two); throws std::bad_alloc.
void* allocate(std::size_t size, std::size_t alignment);
// The same, answering null instead of throwing.
void* tryAllocate(std::size_t size, std::size_t alignment) noexcept;
// Gives a block back to the allocator that made it; null does nothing.
void release(void* pointer) noexcept;

// While a thread holds one, its allocations come from the default heap and are not
// counted: for tables that live until the process ends, which a leak check at
// shut-down must not report whichever start-up first filled them. Blocks made inside
// one may be released anywhere.
class UntrackedScope {
 public:
  UntrackedScope();
  ~UntrackedScope();
  UntrackedScope(const UntrackedScope&) = delete;
  UntrackedScope& operator=(const UntrackedScope&) = delete;
};

// Copies the counters, summed over the threads that count them. Current and total are
// exact whenever no allocation or release runs at the same time (otherwise each is off
// by at most what was allocated or released meanwhile, and the six are not one
// snapshot). The peaks are exact while one thread alone allocates and releases; with
// several, each may be off from the true highest current by up to 128 KiB (bytes) and
// 128 blocks per thread that counted since start-up (threads beyond 32 share, and count
// as, one of 32 stripes). A peak read is never below current nor below an earlier one.
bool queryStats(MemoryStats& stats);

// Ends tracking: MemoryLeak (after an error message) when the host asked for the check
// and tracked blocks are outstanding, else Success. The default heap is installed
// again and the counters are zeroed; blocks still outstanding are released later
// through their own allocator without touching the counters of a later start.
kyxAvatar2Result checkLeaks();

}  // namespace mem
