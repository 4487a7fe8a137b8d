#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "core/memory/allocator.h"

namespace avatar::behavior {

// Storage for the control blocks of one pool's shared pointers, recycled: a released
// block of the pool's block size waits on a stack for the next one asked for. Every
// allocator made from it holds it, so it lasts as long as the last of its blocks.
class ControlBlockCache {
 public:
  ControlBlockCache() = default;
  ~ControlBlockCache() {
    for (void* block : idle_) ::operator delete(block);
  }
  ControlBlockCache(const ControlBlockCache&) = delete;
  ControlBlockCache& operator=(const ControlBlockCache&) = delete;

  void* take(std::size_t size) {
    std::optional<mem::UntrackedScope> untracked;
    std::lock_guard lock(mutex_);
    if (blockSize_ == 0) blockSize_ = size;
    if (size == blockSize_ && !idle_.empty()) {
      void* block = idle_.back();
      idle_.pop_back();
      return block;
    }
    if (untracked_) untracked.emplace();
    // Room for every block it made, so that giving one back never allocates.
    if (size == blockSize_) idle_.reserve(++made_);
    return ::operator new(size);
  }
  void give(void* block, std::size_t size) noexcept {
    if (size != blockSize_) {
      ::operator delete(block);
      return;
    }
    std::lock_guard lock(mutex_);
    idle_.push_back(block);
  }
  // Blocks made from now on come from the default heap, uncounted (see the pool's
  // keepUntracked).
  void keepUntracked() {
    std::lock_guard lock(mutex_);
    untracked_ = true;
  }

 private:
  std::mutex mutex_;
  std::vector<void*> idle_;
  std::size_t blockSize_ = 0;
  std::size_t made_ = 0;
  bool untracked_ = false;
};

// The allocator a pool's shared pointers make their control blocks with.
template <typename U>
class CachedBlockAllocator {
 public:
  using value_type = U;

  explicit CachedBlockAllocator(std::shared_ptr<ControlBlockCache> cache) noexcept : cache_(std::move(cache)) {}
  template <typename V>
  CachedBlockAllocator(const CachedBlockAllocator<V>& other) noexcept : cache_(other.cache()) {}

  U* allocate(std::size_t count) {
    static_assert(alignof(U) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    return static_cast<U*>(cache_->take(count * sizeof(U)));
  }
  void deallocate(U* block, std::size_t count) noexcept { cache_->give(block, count * sizeof(U)); }

  const std::shared_ptr<ControlBlockCache>& cache() const { return cache_; }
  template <typename V>
  bool operator==(const CachedBlockAllocator<V>& other) const noexcept {
    return cache_ == other.cache();
  }

 private:
  std::shared_ptr<ControlBlockCache> cache_;
};

}  // namespace avatar::behavior
