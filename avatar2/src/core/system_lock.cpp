/*
 * Builds a re-entrant lock from an owner id and a count, with mutex_ held just long enough to read
 * or change them, not for as long as the lock is owned. Acquisition through the guard escalates
 * from an immediate try to a bounded wait and then an unbounded one, logging when it had to wait.
 */
#include "core/system_lock.h"

#include <cerrno>
#include <limits>
#include <system_error>

#include "logger/logger.h"
#include "platform/no_destructor.h"

namespace avatarSystem {

namespace {

constexpr int kContentionMicroseconds = 2048;

// Saturates instead of overflowing: if now is 5 ticks below the maximum and wait is 10, the
// deadline is the maximum. Expects a non-negative wait.
platform::Clock::Duration deadlineAfter(platform::Clock::Duration now,
                                        platform::Clock::Duration wait) {
  constexpr auto kLast = std::numeric_limits<platform::Clock::Duration::rep>::max();
  if (now.count() > kLast - wait.count()) return platform::Clock::Duration(kLast);
  return now + wait;
}

}  // namespace

SystemLock::SystemLock(const platform::Clock& clock) : clock_(clock) {}

bool SystemLock::takeIfAvailable() {
  const auto self = std::this_thread::get_id();
  if (count_ != 0 && owner_ == self) {
    // Wrapping the count to zero would make a held lock look free, so the deepest nesting throws
    // instead.
    if (count_ == std::numeric_limits<std::uint32_t>::max())
      throw std::system_error(std::make_error_code(std::errc::device_or_resource_busy));
    ++count_;
    return true;
  }
  if (count_ != 0) return false;
  owner_ = self;
  count_ = 1;
  return true;
}

bool SystemLock::tryLock() {
  // This also fails while another thread is briefly inside the bookkeeping, even if the lock
  // itself is free.
  std::unique_lock guard(mutex_, std::try_to_lock);
  return guard.owns_lock() && takeIfAvailable();
}

bool SystemLock::lockUntil(platform::Clock::Duration deadline) {
  std::unique_lock guard(mutex_);
  ++waiters_;
  bool taken = takeIfAvailable();
  // Trying before checking the time means a free lock is taken even when the deadline has passed.
  // Each wake-up tries again and recomputes the remaining time, so spurious wake-ups do no harm.
  while (!taken) {
    const auto now = clock_.now();
    if (now >= deadline) break;
    released_.wait_for(guard, deadline - now);
    taken = takeIfAvailable();
  }
  --waiters_;
  return taken;
}

void SystemLock::lock() {
  std::unique_lock guard(mutex_);
  ++waiters_;
  // The predicate takes the lock itself, under mutex_, so no other thread can slip in between the
  // check and the acquisition.
  released_.wait(guard, [this] { return takeIfAvailable(); });
  --waiters_;
}

std::size_t SystemLock::waiters() const {
  std::lock_guard guard(mutex_);
  return waiters_;
}

void SystemLock::unlock() {
  {
    std::lock_guard guard(mutex_);
    // A nested release, such as 2 to 1, returns with the lock still owned; a count of zero is left
    // untouched.
    if (count_ == 0 || --count_ != 0) return;
    owner_ = {};
  }
  released_.notify_one();
}

SystemLock& systemLock() {
  static platform::NoDestructor<SystemLock> lock(platform::monotonicClock());
  return *lock;
}

void acquireWithContentionReport(SystemLock& lock) {
  if (lock.tryLock()) return;
  const auto wait = std::chrono::microseconds(kContentionMicroseconds);
  if (lock.lockUntil(deadlineAfter(lock.clock().now(), wait))) {
    KYX_LOG(logger::Level::Warn, "Thread Contention detected under %d microseconds",
            kContentionMicroseconds);
    return;
  }
  KYX_LOG(logger::Level::Critical,
          "Significant thread contention detected over %d microseconds - blocking now",
          kContentionMicroseconds);
  lock.lock();
}

SystemLockGuard::SystemLockGuard(bool take, SystemLock& lock) : lock_(&lock) {
  if (!take) return;
  acquireWithContentionReport(*lock_);
  held_ = true;
}

SystemLockGuard::~SystemLockGuard() {
  if (held_) lock_->unlock();
}

}  // namespace avatarSystem
