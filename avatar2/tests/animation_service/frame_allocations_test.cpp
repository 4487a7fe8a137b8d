#include <gtest/gtest.h>

#include <cstdint>

#include "../support/animated_avatars.h"
#include "memory/allocator.h"
#include "built_paths.h"

namespace {

// Once warm, a frame of animated default avatars with their render state (the update
// with a task worker, then the host reading every render state) makes no block on the
// runtime's heap, on any thread. Without the legacy face behaviours: their gaze model
// sends its target and saccade events at random moments, each with a payload larger
// than the event's in-place payload buffer, so one block per event.
TEST(FrameAllocationsTest, WarmFramesOfAnimatedDefaultAvatarsAllocateNothing) {
  constexpr std::uint32_t kFeatures =
      test_support::AnimatedAvatars::kFeatures & ~std::uint32_t{kyxAvatar2EntityFeature_LegacyFaceBehaviors};
  test_support::AnimatedAvatars avatars(testkit::builtPath(KYX_ASSET_FOLDER), 4, 1, kFeatures);
  ASSERT_TRUE(avatars.ready());
  for (int frame = 0; frame < 30; ++frame) avatars.frame();
  mem::MemoryStats before;
  mem::queryStats(before);
  for (int frame = 0; frame < 30; ++frame) avatars.frame();
  mem::MemoryStats after;
  mem::queryStats(after);
  EXPECT_EQ(after.totalBlocks - before.totalBlocks, 0u);
}

}  // namespace
