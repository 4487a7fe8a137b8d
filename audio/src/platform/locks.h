#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kyxa {

// A recursive critical section held on the heap: the thread that holds it may
// enter it again.
class Mutex {
 public:
  bool create();  // false when memory is short
  void destroy() { mutex_.reset(); }
  void lock() { mutex_->lock(); }
  bool tryLock() { return mutex_->try_lock(); }
  void unlock() { mutex_->unlock(); }
  bool valid() const { return mutex_ != nullptr; }

 private:
  std::unique_ptr<std::recursive_mutex> mutex_;
};

// Leaves a mutex when it goes out of scope.
class MutexUnlockGuard {
 public:
  explicit MutexUnlockGuard(Mutex& mutex) : mutex_(mutex) {}
  ~MutexUnlockGuard() { mutex_.unlock(); }
  MutexUnlockGuard(const MutexUnlockGuard&) = delete;
  MutexUnlockGuard& operator=(const MutexUnlockGuard&) = delete;

 private:
  Mutex& mutex_;
};

// A condition variable with its own critical section.
class Condition {
 public:
  bool create();
  // Wakes every waiter, then releases the record.
  void destroy();
  void lock() { record_->mutex.lock(); }
  void unlock() { record_->mutex.unlock(); }
  // Sleeps until notified; the caller holds the lock (and holds it again after).
  void wait();
  void notifyAll() { record_->condition.notify_all(); }

 private:
  struct Record {
    std::condition_variable_any condition;
    std::mutex mutex;
  };
  std::unique_ptr<Record> record_;
};

// A lock taken in the order its callers asked for it: each caller draws a ticket and
// waits until the one before it has left.
class TurnLock {
 public:
  void lock() {
    std::unique_lock guard(mutex_);
    const std::uint64_t ticket = next_++;
    turn_.wait(guard, [&] { return serving_ == ticket; });
  }
  void unlock() {
    {
      const std::lock_guard guard(mutex_);
      ++serving_;
    }
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t next_ = 0, serving_ = 0;
};

}  // namespace kyxa
