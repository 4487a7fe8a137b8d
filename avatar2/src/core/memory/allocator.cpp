#include "core/memory/allocator.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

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
constinit thread_local int untrackedDepth = 0;
// Installed sets stay reachable here for the life of the process (one per start-up):
// an allocation on another thread may still be reading the one replaced.
constinit AllocatorState* installed = nullptr;
constinit std::uint32_t lastSession = 0;
constinit std::atomic<bool> leakCheckRequested{false};

// The six counters, each updated on its own with an atomic add; the peaks are raised
// with a compare-and-swap that stops as soon as the peak is not below the value read.
// Nothing here waits, so a thread that allocates never stalls behind another.
class Counters {
 public:
  void add(std::uint64_t size) {
    const std::uint64_t bytes = currentBytes_.fetch_add(size, std::memory_order_relaxed) + size;
    const std::uint64_t blocks = currentBlocks_.fetch_add(1, std::memory_order_relaxed) + 1;
    totalBytes_.fetch_add(size, std::memory_order_relaxed);
    totalBlocks_.fetch_add(1, std::memory_order_relaxed);
    raise(peakBytes_, bytes);
    raise(peakBlocks_, blocks);
  }

  void remove(std::uint64_t size) {
    currentBytes_.fetch_sub(size, std::memory_order_relaxed);
    currentBlocks_.fetch_sub(1, std::memory_order_relaxed);
  }

  MemoryStats snapshot() const {
    return {currentBytes_.load(std::memory_order_relaxed), currentBlocks_.load(std::memory_order_relaxed),
            peakBytes_.load(std::memory_order_relaxed),    peakBlocks_.load(std::memory_order_relaxed),
            totalBytes_.load(std::memory_order_relaxed),   totalBlocks_.load(std::memory_order_relaxed)};
  }

  void zero() {
    for (auto* counter : {&currentBytes_, &currentBlocks_, &peakBytes_, &peakBlocks_, &totalBytes_, &totalBlocks_})
      counter->store(0, std::memory_order_relaxed);
  }

 private:
  static void raise(std::atomic<std::uint64_t>& peak, std::uint64_t value) {
    std::uint64_t seen = peak.load(std::memory_order_relaxed);
    while (seen < value && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
  }

  // One cache line: an allocation takes it once for all six.
  alignas(64) std::atomic<std::uint64_t> currentBytes_{0};
  std::atomic<std::uint64_t> currentBlocks_{0};
  std::atomic<std::uint64_t> peakBytes_{0};
  std::atomic<std::uint64_t> peakBlocks_{0};
  std::atomic<std::uint64_t> totalBytes_{0};
  std::atomic<std::uint64_t> totalBlocks_{0};
};
constinit Counters counters;

void install(AllocatorState* state) { current.store(state, std::memory_order_release); }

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

UntrackedScope::UntrackedScope() { ++untrackedDepth; }
UntrackedScope::~UntrackedScope() { --untrackedDepth; }

void* tryAllocate(std::size_t size, std::size_t alignment) noexcept {
  const AllocatorState& state = untrackedDepth > 0 ? defaultState : *current.load(std::memory_order_acquire);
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
  if (state.session != 0) counters.add(blockSize);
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
    counters.remove(block.size);
  }
  block.free(reinterpret_cast<std::byte*>(const_cast<BlockHeader*>(header)) - block.padding, block.context);
}

bool queryStats(MemoryStats& stats) {
  stats = counters.snapshot();
  return true;
}

kyxAvatar2Result checkLeaks() {
  const MemoryStats left = counters.snapshot();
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
