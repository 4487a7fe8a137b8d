/*
 * Drives the library through its C interface: start, stop, load, log and unload, using the helpers
 * of the fixture. A load goes to a worker and comes back as a message that the test pops and has
 * to free. Log lines go to standard output, or to a registered callback when the host pops.
 */
#include <gtest/gtest.h>

#include "avatar1_library.h"

namespace avatar1_test {
namespace {

using Lifecycle = Avatar1Library;

TEST_F(Lifecycle, StartsAndStopsTwice) {
  for (int cycle = 0; cycle < 2; ++cycle) {
    initialize("app");
    EXPECT_EQ(pop(), nullptr);
    shutdown();
    // The second call finds nothing running and must do no harm; the next cycle then proves that a
    // start still works.
    shutdown();
  }
}

TEST_F(Lifecycle, ASecondInitializeWarnsAndKeepsTheWorker) {
  initialize("first");
  setLoggingLevel(0);
  testing::internal::CaptureStdout();
  initialize("second");
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("kyx_avatar::Attempting to initialize SDK after previous initialize\n"), std::string::npos)
      << printed;
  // The worker still runs: a load still arrives.
  beginLoading(1);
  std::vector<AvatarMessage*> loads = popLoads(1);
  ASSERT_EQ(loads.size(), 1u);
  freeMessage(loads[0]);
}

// Asset 3 cannot be loaded, yet a message still arrives for it, so waiting for one message also
// waits until the failure has been logged.
TEST_F(Lifecycle, LinesReachTheCallbackAtThePopOrStandardOutputWithout) {
  initialize("app");
  setLoggingLevel(0);
  testing::internal::CaptureStdout();
  beginLoading(3);
  std::vector<AvatarMessage*> loads = popLoads(1);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("kyx_avatartaskthread::LoadAssetTask Failed: 3\n"), std::string::npos);
  for (AvatarMessage* message : loads) freeMessage(message);

  registerCallback(&collect);
  beginLoading(4);
  loads = popLoads(1);
  ASSERT_EQ(loads.size(), 1u);
  freeMessage(loads[0]);
  // One more pop hands over lines that were still waiting after the load was popped.
  pop();
  EXPECT_NE(std::find(lines().begin(), lines().end(), "kyx_avatartaskthread::LoadAssetTask Failed: 4"),
            lines().end());

  lines().clear();
  // The same failing load at level 8 logs nothing, which shows that the level filters the
  // callback's lines too.
  setLoggingLevel(8);
  beginLoading(5);
  loads = popLoads(1);
  ASSERT_EQ(loads.size(), 1u);
  freeMessage(loads[0]);
  pop();
  EXPECT_TRUE(lines().empty());
}

TEST_F(Lifecycle, InitializeClearsTheCallback) {
  // Registered before the start on purpose: the line must then appear on standard output and not
  // in the collected lines.
  registerCallback(&collect);
  setLoggingLevel(0);
  testing::internal::CaptureStdout();
  initialize("app");
  pop();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(lines().empty());
  EXPECT_NE(printed.find("kyx_avatar::kyxAvatarClearMessageQueue - Clearing 0 messages\n"), std::string::npos);
}

// The library stays mapped when a host unloads it without shutting it down: the worker
// goes on, a later load finds the same runtime (the load queued before arrives), and a
// shut-down and a new start-up work as ever.
TEST_F(Lifecycle, UnloadingWithoutShutdownLeavesTheRuntimeRunning) {
  initialize("app");
  beginLoading(1);
  library().close();
  // Called by hand to open the library again after the close, within the same test.
  SetUp();
  std::vector<AvatarMessage*> loads = popLoads(1);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(getAssetLoaded(loads[0])->assetID, 1u);
  freeMessage(loads[0]);
  shutdown();
  initialize("again");
  beginLoading(2);
  loads = popLoads(1);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(getAssetLoaded(loads[0])->assetID, 2u);
  freeMessage(loads[0]);
  EXPECT_EQ(pop(), nullptr);
}

}  // namespace
}  // namespace avatar1_test
