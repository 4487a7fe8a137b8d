#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "core/memory/allocator.h"

namespace animation {

// What a pool keeps between its objects' lives, under one lock: the idle objects, each
// with the control block storage its last shared pointer used, and the count of blocks
// still out. It outlives its pool until the last of those blocks is back, so that an
// object released after the pool went is destroyed rather than kept.
template <typename T>
class PoolShelf {
 public:
  using Reset = std::function<void(T&)>;
  // An object and the control block storage that goes out with it (none until the
  // object's first shared pointer made one).
  struct Idle {
    T* object = nullptr;
    void* block = nullptr;
  };

  explicit PoolShelf(Reset reset) : reset_(std::move(reset)) {}
  PoolShelf(const PoolShelf&) = delete;
  PoolShelf& operator=(const PoolShelf&) = delete;

  // The idle object put back last, or none; counts a block out either way.
  Idle take() {
    std::lock_guard lock(mutex_);
    ++out_;
    if (idle_.empty()) return {};
    const Idle idle = idle_.back();
    idle_.pop_back();
    return idle;
  }
  // A take whose object could not be made: no block went out.
  void cancelTake() {
    std::lock_guard lock(mutex_);
    --out_;
  }
  // Room on the shelf for every object made, so that putting one back never allocates.
  void countMade() {
    std::lock_guard lock(mutex_);
    idle_.reserve(++made_);
  }
  // A released object, before its control block goes: blank again unless its pool went.
  void resetReleased(T& object) {
    if (gone_.load(std::memory_order_acquire)) return;
    std::optional<mem::UntrackedScope> untracked;
    if (untracked_.load(std::memory_order_relaxed)) untracked.emplace();
    reset_(object);
  }
  // The object and its block back for reuse (block may be null), or destroyed when the
  // pool went; the shelf goes with the last block out of a gone pool.
  void putBack(T* object, void* block) {
    bool kept = false;
    bool last = false;
    {
      std::lock_guard lock(mutex_);
      if (!gone_.load(std::memory_order_relaxed)) {
        idle_.push_back({object, block});
        kept = true;
      }
      last = --out_ == 0 && !kept;
    }
    if (!kept) {
      delete object;
      ::operator delete(block);
    }
    if (last) delete this;
  }
  // Storage for a control block of the size (the same for every shared pointer of the pool).
  void* makeBlock(std::size_t size) {
    std::optional<mem::UntrackedScope> untracked;
    if (untracked_.load(std::memory_order_relaxed)) untracked.emplace();
    return ::operator new(size);
  }
  // The pool goes: the idle objects are destroyed, those still out will be on release.
  void close() {
    std::vector<Idle> idle;
    bool last = false;
    {
      std::lock_guard lock(mutex_);
      gone_.store(true, std::memory_order_release);
      idle.swap(idle_);
      last = out_ == 0;
    }
    for (const Idle& entry : idle) {
      delete entry.object;
      ::operator delete(entry.block);
    }
    if (last) delete this;
  }
  void keepUntracked() { untracked_.store(true, std::memory_order_relaxed); }
  std::size_t idleCount() const {
    std::lock_guard lock(mutex_);
    return idle_.size();
  }

 private:
  ~PoolShelf() = default;

  mutable std::mutex mutex_;
  std::vector<Idle> idle_;  // used as a stack; its capacity is at least made_
  std::size_t made_ = 0;
  std::size_t out_ = 0;
  std::atomic<bool> gone_{false};
  std::atomic<bool> untracked_{false};
  Reset reset_;
};

// The allocator of a pooled object's control block: it hands out the block taken from
// the shelf with the object (or makes one) and puts both back when the block goes.
template <typename U, typename T>
class PoolShelfAllocator {
 public:
  using value_type = U;

  PoolShelfAllocator(PoolShelf<T>* shelf, T* object, void* block) noexcept
      : shelf_(shelf), object_(object), block_(block) {}
  template <typename V>
  PoolShelfAllocator(const PoolShelfAllocator<V, T>& other) noexcept  // NOLINT: rebinding
      : shelf_(other.shelf()), object_(other.object()), block_(other.block()) {}

  U* allocate(std::size_t count) {
    static_assert(alignof(U) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    return static_cast<U*>(block_ != nullptr ? block_ : shelf_->makeBlock(count * sizeof(U)));
  }
  void deallocate(U* block, std::size_t) noexcept { shelf_->putBack(object_, block); }

  PoolShelf<T>* shelf() const { return shelf_; }
  T* object() const { return object_; }
  void* block() const { return block_; }
  template <typename V>
  bool operator==(const PoolShelfAllocator<V, T>& other) const noexcept {
    return shelf_ == other.shelf();
  }

 private:
  PoolShelf<T>* shelf_;
  T* object_;
  void* block_;
};

}  // namespace animation
