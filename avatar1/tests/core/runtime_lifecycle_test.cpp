/*
 * Checks what a repeated start, a missing stop and an empty app ID lead to, using the state of the
 * task thread and the captured log lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/runtime_lifecycle.h"
#include "core/runtime_settings.h"
#include "log_capture.h"
#include "tasks/task_thread.h"

namespace kyxavatar {
namespace {

TEST(RuntimeLifecycle, ASecondInitializeTakesTheNewAppIdAndKeepsTheWorker) {
  InitializeRuntime("first");
  EXPECT_TRUE(TaskThreadRunning());
  InitializeRuntime("second");
  EXPECT_EQ(GetAppId(), "second");
  EXPECT_TRUE(TaskThreadRunning());
  ShutdownRuntime();
  EXPECT_FALSE(TaskThreadRunning());
  EXPECT_FALSE(RuntimeInitialized());
  EXPECT_EQ(GetAppId(), "second");  // settings survive the stop
}

TEST(RuntimeLifecycleDeathTest, AProcessEndingWithoutShutdownEndsWithItsOwnStatus) {
  // The threadsafe style runs the child as a fresh start of the test program, not as a bare fork
  // that could inherit locks held by other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit destroys static objects while the runtime is still started. A crash or abort in that
  // phase would replace the status 3 expected here.
  EXPECT_EXIT(
      {
        InitializeRuntime("app");
        std::exit(3);
      },
      testing::ExitedWithCode(3), "");
}

TEST(RuntimeSettings, AnEmptyAppIdIsReportedAtEveryRead) {
  SetAppId("");
  avatar1_test::LogCapture log;
  EXPECT_EQ(GetAppId(), "");
  EXPECT_EQ(GetAppId(), "");
  EXPECT_EQ(log.all(), std::vector<std::string>(2, "kyx_avatar::Uninitialized App ID, all server requests will fail"));
}

}  // namespace
}  // namespace kyxavatar
