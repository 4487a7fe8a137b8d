#include "core/memory/allocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "core/memory/allocation_counters.h"
#include "core/memory/block_header.h"
#include "core/profiling/source_log.h"

namespace mem {
namespace {

constexpr const char* kSource = "Mem";
constexpr std::size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* defaultAllocate(std::uint64_t size, void*) { return std::malloc(size); }
void defaultFree(void* block, void*) { std::free(block); }

// One allocator set, never changed once published, so that an allocation always
// takes allocate, free and context together.
struct AllocatorState {
  AllocateFunction allocate;
  FreeFunction free;
  void* context;
  std::uint32_t session;  // 0: not tracking
  AllocatorState* retired;
};

constinit AllocatorState defaultState{defaultAllocate, defaultFree, nullptr, 0, nullptr};
constinit std::atomic<AllocatorState*> current{&defaultState};
// What the allocator keeps for each thread. Plain values with nothing to run when the
// thread ends: a thread may outlive the library, when the host unloads it.
struct ThisThread {
  int untrackedDepth = 0;
  std::uint32_t stripe = 0;  // the counters' stripe + 1; 0: none chosen yet
};
constinit thread_local ThisThread thisThread;
// Installed sets stay reachable here for the life of the process (one per start-up):
// an allocation on another thread may still be reading the one replaced.
constinit AllocatorState* installed = nullptr;
constinit std::uint32_t lastSession = 0;
constinit std::atomic<bool> leakCheckRequested{false};

constinit AllocationCounters counters;

void install(AllocatorState* state) { current.store(state, std::memory_order_release); }

std::uint32_t stripeOf(ThisThread& thread) {
  if (thread.stripe == 0) thread.stripe = counters.nextStripe() + 1;
  return thread.stripe - 1;
}

}  // namespace

kyxAvatar2Result setAllocator(AllocateFunction allocate, FreeFunction free, void* context, bool leakCheck) {
  if ((allocate == nullptr) != (free == nullptr)) {
    KYX_LOG_AS(logger::Level::Error, kSource,
               "Memory allocation and free callbacks must either both be null or both be provided");
    return kyxAvatar2Result_BadParameter;
  }
  if (context != nullptr && allocate == nullptr) {
    KYX_LOG_AS(logger::Level::Error, kSource,
               "Memory context provided without memory allocation and free callbacks");
    return kyxAvatar2Result_BadParameter;
  }
  void* storage = std::malloc(sizeof(AllocatorState));
  if (storage == nullptr) return kyxAvatar2Result_OutOfMemory;
  // Session numbers only tell sessions apart; 0 is kept for untracked blocks.
  if (++lastSession == 0) lastSession = 1;
  auto* state = new (storage) AllocatorState{allocate ? allocate : defaultAllocate, free ? free : defaultFree,
                                             context, lastSession, installed};
  installed = state;
  counters.zero();
  leakCheckRequested = leakCheck;
  install(state);
  return kyxAvatar2Result_Success;
}

UntrackedScope::UntrackedScope() { ++thisThread.untrackedDepth; }
UntrackedScope::~UntrackedScope() { --thisThread.untrackedDepth; }

void* tryAllocate(std::size_t size, std::size_t alignment) noexcept {
  ThisThread& thread = thisThread;
  const AllocatorState& state = thread.untrackedDepth > 0 ? defaultState : *current.load(std::memory_order_acquire);
  const std::size_t extra = kHeaderSize + (alignment > kDefaultAlignment ? alignment - kDefaultAlignment : 0);
  if (size > std::numeric_limits<std::uint64_t>::max() - extra) return nullptr;
  const std::uint64_t blockSize = size + extra;

  auto* block = static_cast<std::byte*>(state.allocate(blockSize, state.context));
  if (block == nullptr) return nullptr;
  std::uintptr_t user = reinterpret_cast<std::uintptr_t>(block) + kHeaderSize;
  if (alignment > kDefaultAlignment) user = (user + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
  auto* header = reinterpret_cast<BlockHeader*>(user - kHeaderSize);
  *header = BlockHeader{blockSize, state.free, state.context, state.session,
                        static_cast<std::uint32_t>(reinterpret_cast<std::byte*>(header) - block)};
  if (state.session != 0) counters.add(stripeOf(thread), blockSize);
  return reinterpret_cast<void*>(user);
}

void* allocate(std::size_t size, std::size_t alignment) {
  if (void* pointer = tryAllocate(size, alignment)) return pointer;
  throw std::bad_alloc();
}

void* allocate(std::size_t size) { return allocate(size, kDefaultAlignment); }

void release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  const auto* header = reinterpret_cast<const BlockHeader*>(static_cast<std::byte*>(pointer) - kHeaderSize);
  const BlockHeader block = *header;
  // A block counts only against the session that counted it: after the leak check or
  // a new start-up its release leaves the counters alone instead of driving them
  // below zero.
  if (block.session != 0 && block.session == current.load(std::memory_order_acquire)->session) {
    counters.remove(stripeOf(thisThread), block.size);
  }
  block.free(reinterpret_cast<std::byte*>(const_cast<BlockHeader*>(header)) - block.padding, block.context);
}

bool queryStats(MemoryStats& stats) {
  stats = counters.read();
  return true;
}

kyxAvatar2Result checkLeaks() {
  const MemoryStats left = counters.read();
  const bool leaked = leakCheckRequested && (left.currentBytes != 0 || left.currentBlocks != 0);
  install(&defaultState);
  counters.zero();
  if (leaked) {
    KYX_LOG_AS(logger::Level::Error, kSource, "Non-empty memory tracker on shutdown - memory leak detected.");
    return kyxAvatar2Result_MemoryLeak;
  }
  return kyxAvatar2Result_Success;
}

}  // namespace mem
