#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace avatarSystem {

// A re-entrant mutex whose timed waits follow a Clock, so that contention can be
// driven by hand in tests.
class SystemLock {
 public:
  explicit SystemLock(const platform::Clock& clock);

  // Takes the lock when it is free or already the caller's; never waits.
  bool tryLock();
  // Waits until the clock reaches the deadline; false when it passed first.
  bool lockUntil(platform::Clock::Duration deadline);
  void lock();
  void unlock();

  const platform::Clock& clock() const { return clock_; }
  // Threads waiting in lockUntil or lock right now.
  std::size_t waiters() const;

 private:
  // Called with mutex_ held.
  bool takeIfAvailable();

  const platform::Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::thread::id owner_;
  std::uint32_t count_ = 0;
  std::size_t waiters_ = 0;
};

// The process-wide lock that serialises the entry points while the main-thread
// check is off.
SystemLock& systemLock();

// Acquires the lock; contention under 2048 microseconds warns, longer contention
// logs an error and then waits without a deadline.
void acquireWithContentionReport(SystemLock& lock);

class SystemLockGuard {
 public:
  explicit SystemLockGuard(bool take, SystemLock& lock = systemLock());
  ~SystemLockGuard();
  SystemLockGuard(const SystemLockGuard&) = delete;
  SystemLockGuard& operator=(const SystemLockGuard&) = delete;

 private:
  SystemLock* lock_;
  bool held_ = false;
};

}  // namespace avatarSystem
