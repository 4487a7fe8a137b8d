/*
 * Runs PeriodicEventHandler through start, stop and restart, checks that stop cuts a long wait
 * short, and uses death tests for calls that end the process: a null function, a zero period, stop
 * before start and a second start.
 */
#include "thread_utils/periodic_event_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using thread_utils::PeriodicEventHandler;

TEST(PeriodicEventHandler, CallsAtItsPeriodUntilStopped) {
  std::atomic<int> calls{0};
  PeriodicEventHandler handler(0.005, [&] { ++calls; }, "PeriodicTest");
  EXPECT_FALSE(handler.running());
  handler.start();
  EXPECT_TRUE(handler.running());
  // Polls for at most 400 x 5 ms, about 2 s, so a slow machine still gets its three calls and a
  // silent handler cannot hang the test.
  for (int i = 0; i < 400 && calls < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  handler.stop();
  EXPECT_FALSE(handler.running());
  const int seen = calls;
  EXPECT_GE(seen, 3);
  // 30 ms spans six periods, so a thread that outlived stop() would push calls past seen.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(calls, seen);
  handler.start();  // a stopped handler starts again
  EXPECT_TRUE(handler.running());
}

TEST(PeriodicEventHandler, StopWakesALongWait) {
  PeriodicEventHandler handler(3600.0, [] {}, "PeriodicTest");
  handler.start();
  const auto start = std::chrono::steady_clock::now();
  handler.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(PeriodicEventHandlerDeathTest, MisuseStopsTheProcess) {
  EXPECT_DEATH(PeriodicEventHandler(1.0, nullptr, "x"), "\\(periodicEventFunc_\\) != nullptr");
  EXPECT_DEATH(PeriodicEventHandler(0.0, [] {}, "x"), "Polling period must be positive..");
  EXPECT_DEATH(
      {
        PeriodicEventHandler handler(1.0, [] {}, "x");
        handler.stop();
      },
      "stop\\(\\) called but thread is not running.");
  EXPECT_DEATH(
      {
        PeriodicEventHandler handler(1.0, [] {}, "x");
        handler.start();
        handler.start();
      },
      "Event thread is already running!");
}

}  // namespace
