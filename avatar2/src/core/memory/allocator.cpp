#include "core/memory/allocator.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <thread>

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

// The six counters change together under one short lock: a single atomic exchange per
// allocation or release instead of one read-modify-write per counter, and statistics
// that are always one consistent snapshot.
class Counters {
 public:
  void add(std::uint64_t size) {
    Guard guard(lock_);
    values_.currentBytes += size;
    values_.currentBlocks += 1;
    values_.totalBytes += size;
    values_.totalBlocks += 1;
    if (values_.currentBytes > values_.peakBytes) values_.peakBytes = values_.currentBytes;
    if (values_.currentBlocks > values_.peakBlocks) values_.peakBlocks = values_.currentBlocks;
  }

  void remove(std::uint64_t size) {
    Guard guard(lock_);
    values_.currentBytes -= size;
    values_.currentBlocks -= 1;
  }

  MemoryStats snapshot() {
    Guard guard(lock_);
    return values_;
  }

  void zero() {
    Guard guard(lock_);
    values_ = {};
  }

 private:
  // Held for a handful of instructions, so waiting spins, yielding now and then.
  class Guard {
   public:
    explicit Guard(std::atomic<bool>& lock) : lock_(lock) {
      for (int spins = 0; lock_.exchange(true, std::memory_order_acquire); ++spins) {
        while (lock_.load(std::memory_order_relaxed)) {
          if (++spins % 64 == 0) std::this_thread::yield();
          else __builtin_ia32_pause();
        }
      }
    }
    ~Guard() { lock_.store(false, std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    std::atomic<bool>& lock_;
  };

  std::atomic<bool> lock_{false};
  MemoryStats values_{};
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
