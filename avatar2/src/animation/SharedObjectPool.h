#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "memory/allocator.h"

namespace avatar::behavior {

// A thread-safe recycling pool: released objects are reset and reused last in, first
// out. Objects still out when the pool goes are destroyed on release instead.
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
    }
    if (object == nullptr) return {};
    std::weak_ptr<int> alive = aliveToken_;
    return std::shared_ptr<T>(object, [this, alive](T* released) {
      if (alive.expired()) {
        delete released;
      } else {
        giveBack(released);
      }
    });
  }

  // From now on the objects it makes and keeps for reuse come from the default heap,
  // uncounted: for a pool that lives until the process ends, so that a leak check at
  // shut-down does not report the idle objects of whichever start-up first used it.
  void keepUntracked() { untracked_ = true; }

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
  std::deque<T*> freeList_;
  std::shared_ptr<int> aliveToken_ = std::make_shared<int>(0);
  bool untracked_ = false;
};

}  // namespace avatar::behavior
