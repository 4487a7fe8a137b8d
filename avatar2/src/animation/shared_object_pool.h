#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "animation/pool_shelf.h"
#include "core/memory/allocator.h"

namespace animation {

// A thread-safe recycling pool: released objects are reset and reused last in, first
// out. Objects still out when the pool goes are destroyed on release instead. Once the
// pool has made as many objects as are out at once, acquiring and releasing allocate
// nothing: each object waits on the shelf with the control block its shared pointer
// used, and goes out with it again, one lock taken for both.
template <typename T>
class SharedObjectPool {
 public:
  using Factory = std::function<T*()>;
  using Reset = std::function<void(T&)>;

  SharedObjectPool(Factory factory, Reset reset)
      : factory_(std::move(factory)), shelf_(new PoolShelf<T>(std::move(reset))) {}
  ~SharedObjectPool() { shelf_->close(); }
  SharedObjectPool(const SharedObjectPool&) = delete;
  SharedObjectPool& operator=(const SharedObjectPool&) = delete;

  // A pooled object, or empty when the factory answers none (an empty factory throws
  // std::bad_function_call).
  std::shared_ptr<T> acquire() {
    typename PoolShelf<T>::Idle idle = shelf_->take();
    if (idle.object == nullptr) {
      idle.object = make();
      if (idle.object == nullptr) return {};
    }
    try {
      return std::shared_ptr<T>(idle.object, Release{shelf_},
                                PoolShelfAllocator<T, T>(shelf_, idle.object, idle.block));
    } catch (...) {
      // No control block could be made; the object, already reset, waits for the next.
      shelf_->putBack(idle.object, nullptr);
      throw;
    }
  }

  // From now on the objects it makes and keeps for reuse come from the default heap,
  // uncounted: for a pool that lives until the process ends, so that a leak check at
  // shut-down does not report the idle objects of whichever start-up first used it.
  void keepUntracked() {
    untracked_ = true;
    shelf_->keepUntracked();
  }

  std::size_t idleCount() const { return shelf_->idleCount(); }

 private:
  // Resets a released object; the object goes back on the shelf with its control block.
  struct Release {
    PoolShelf<T>* shelf;
    void operator()(T* object) const { shelf->resetReleased(*object); }
  };

  // A new object for a take that found none idle; null (the take cancelled) when the
  // factory makes none.
  T* make() {
    T* object = nullptr;
    try {
      std::optional<mem::UntrackedScope> untracked;
      if (untracked_) untracked.emplace();
      object = factory_();
      if (object != nullptr) shelf_->countMade();
    } catch (...) {
      delete object;
      shelf_->cancelTake();
      throw;
    }
    if (object == nullptr) shelf_->cancelTake();
    return object;
  }

  Factory factory_;
  PoolShelf<T>* shelf_;
  bool untracked_ = false;
};

}  // namespace animation
