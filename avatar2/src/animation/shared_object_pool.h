#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "animation/control_block_cache.h"
#include "core/memory/allocator.h"

namespace avatar::behavior {

// A thread-safe recycling pool: released objects are reset and reused last in, first
// out. Objects still out when the pool goes are destroyed on release instead. Once the
// pool has made as many objects as are out at once, acquiring and releasing allocate
// nothing: the free list has room for every object made, and the shared pointers'
// control blocks are recycled too.
template <typename T>
class SharedObjectPool {
 public:
  using Factory = std::function<T*()>;
  using Reset = std::function<void(T&)>;

  SharedObjectPool(Factory factory, Reset reset) : factory_(std::move(factory)), reset_(std::move(reset)) {}
  ~SharedObjectPool() {
    aliveToken_.reset();
    for (T* object : freeList_) delete object;
  }
  SharedObjectPool(const SharedObjectPool&) = delete;
  SharedObjectPool& operator=(const SharedObjectPool&) = delete;

  // A pooled object, or empty when the factory answers none (an empty factory throws
  // std::bad_function_call).
  std::shared_ptr<T> acquire() {
    T* object = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (!freeList_.empty()) {
        object = freeList_.back();
        freeList_.pop_back();
      }
    }
    if (object == nullptr) {
      std::optional<mem::UntrackedScope> untracked;
      if (untracked_) untracked.emplace();
      object = factory_();
      if (object == nullptr) return {};
      try {
        std::lock_guard lock(mutex_);
        freeList_.reserve(++made_);
      } catch (...) {
        delete object;
        throw;
      }
    }
    std::weak_ptr<int> alive = aliveToken_;
    return std::shared_ptr<T>(
        object,
        [this, alive = std::move(alive)](T* released) {
          if (alive.expired()) {
            delete released;
          } else {
            giveBack(released);
          }
        },
        CachedBlockAllocator<T>(blocks_));
  }

  // From now on the objects it makes and keeps for reuse come from the default heap,
  // uncounted: for a pool that lives until the process ends, so that a leak check at
  // shut-down does not report the idle objects of whichever start-up first used it.
  void keepUntracked() {
    untracked_ = true;
    blocks_->keepUntracked();
  }

  std::size_t idleCount() const {
    std::lock_guard lock(mutex_);
    return freeList_.size();
  }

 private:
  void giveBack(T* object) {
    std::optional<mem::UntrackedScope> untracked;
    if (untracked_) untracked.emplace();
    reset_(*object);
    std::lock_guard lock(mutex_);
    freeList_.push_back(object);
  }

  Factory factory_;
  Reset reset_;
  mutable std::mutex mutex_;
  std::vector<T*> freeList_;  // used as a stack; its capacity is at least made_
  std::size_t made_ = 0;
  std::shared_ptr<int> aliveToken_ = std::make_shared<int>(0);
  std::shared_ptr<ControlBlockCache> blocks_ = std::make_shared<ControlBlockCache>();
  bool untracked_ = false;
};

}  // namespace avatar::behavior
