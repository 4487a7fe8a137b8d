/*
 * Runs SystemLock from several threads against a manual clock, so the 2048 microsecond contention
 * limit is crossed by advancing the clock, not by waiting. In the Contention fixture the test
 * thread holds the lock while a second thread waits for it. The tests then move the clock, release
 * the lock and join the waiter before they count the log lines.
 */
#include "core/system_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "log_capture.h"
#include "testkit/manual_clock.h"

namespace {

using avatarSystem::SystemLock;
using std::chrono::microseconds;

TEST(SystemLock, OwnerReentersAndOthersWaitForTheLastRelease) {
  testkit::ManualClock clock;
  SystemLock lock(clock);
  ASSERT_TRUE(lock.tryLock());
  ASSERT_TRUE(lock.tryLock());
  bool otherGotIt = true;
  std::thread([&] { otherGotIt = lock.tryLock(); }).join();
  EXPECT_FALSE(otherGotIt);
  // Two successful tryLock calls need two unlocks: after this one the owner still has a hold, so
  // the other thread is refused again.
  lock.unlock();
  std::thread([&] { otherGotIt = lock.tryLock(); }).join();
  EXPECT_FALSE(otherGotIt);
  lock.unlock();
  std::thread([&] {
    otherGotIt = lock.tryLock();
    if (otherGotIt) lock.unlock();
  }).join();
  EXPECT_TRUE(otherGotIt);
}

class Contention : public ::testing::Test {
 protected:
  // Returns once count threads wait for the lock; their deadlines are fixed by then.
  void waitForWaiters(std::size_t count) {
    while (lock.waiters() != count) std::this_thread::yield();
  }

  // Holds the lock and starts a thread that waits for it; returns once it waits.
  std::thread contend() {
    EXPECT_TRUE(lock.tryLock());
    // The thread reaches the members through this, so a test must join it before the fixture is
    // destroyed.
    std::thread waiter([this] {
      avatarSystem::acquireWithContentionReport(lock);
      acquired = true;
      lock.unlock();
    });
    waitForWaiters(1);
    return waiter;
  }

  // Atomic because the long contention test reads it while the waiter is still running.
  std::atomic<bool> acquired{false};
  testkit::ManualClock clock{testkit::ManualClock::Sleep::Advances};
  // Built from clock, which therefore has to be declared first.
  SystemLock lock{clock};
  LogCapture log;
};

TEST_F(Contention, ShortContentionWarns) {
  std::thread waiter = contend();
  clock.advance(microseconds(1000));
  lock.unlock();
  waiter.join();
  EXPECT_TRUE(acquired);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, logger::Level::Warn);
  EXPECT_THAT(log.lines()[0].text, ::testing::HasSubstr("Thread Contention detected under 2048 microseconds"));
}

TEST_F(Contention, LongContentionLogsAnErrorAndBlocks) {
  std::thread waiter = contend();
  clock.advance(microseconds(3000));
  log.waitFor("Significant thread contention detected over 2048 microseconds - blocking now");
  // Waits until the thread is counted as a waiter again after its report, so that the check of
  // acquired looks at the blocking wait.
  waitForWaiters(1);
  EXPECT_FALSE(acquired);
  lock.unlock();
  waiter.join();
  EXPECT_TRUE(acquired);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, logger::Level::Critical);
}

TEST(SystemLockGuard, TakesTheLockOnlyWhenAsked) {
  testkit::ManualClock clock;
  SystemLock lock(clock);
  {
    avatarSystem::SystemLockGuard none(false, lock);
    bool free = false;
    // Asks from another thread, because the owner can re-enter and would get the lock even while
    // the guard holds it.
    std::thread([&] {
      free = lock.tryLock();
      if (free) lock.unlock();
    }).join();
    EXPECT_TRUE(free);
  }
  {
    avatarSystem::SystemLockGuard held(true, lock);
    bool free = true;
    std::thread([&] { free = lock.tryLock(); }).join();
    EXPECT_FALSE(free);
  }
  EXPECT_TRUE(lock.tryLock());
  lock.unlock();
}

}  // namespace
