#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "../../support/animated_avatars.h"
#include "core/memory/allocator.h"
#include "behavior/legacy/gaze_events.h"
#include "core/events/event_declaration.h"
#include "built_paths.h"

namespace {

namespace gaze = avatar::behavior::legacy::events;

// Once warm, a frame of animated default avatars with their render state (the update
// with a task worker, then the host reading every render state) makes no block on the
// runtime's heap, on any thread. The legacy face behaviours' gaze sends its target and
// saccade events at random moments, each with a payload larger than the event's
// in-place payload buffer; a listener on both sees that some were sent.
TEST(FrameAllocationsTest, WarmFramesOfAnimatedDefaultAvatarsAllocateNothing) {
  test_support::AnimatedAvatars avatars(testkit::builtPath(KYX_ASSET_FOLDER), 8, 1);
  ASSERT_TRUE(avatars.ready());
  std::atomic<int> gazeEvents{0};
  ::events::EventSubscription targets =
      ::events::EventDeclaration("OnGazeTargetChanged", ::events::kExperimentalPayload)
          .subscribeFunction<gaze::GazeTargetInfo>(
              [&gazeEvents](::events::EventId, const gaze::GazeTargetInfo&) { ++gazeEvents; });
  ::events::EventSubscription saccades =
      ::events::EventDeclaration("OnSaccade", ::events::kExperimentalPayload)
          .subscribeFunction<gaze::SaccadeInfo>(
              [&gazeEvents](::events::EventId, const gaze::SaccadeInfo&) { ++gazeEvents; });
  targets.subscribe();
  saccades.subscribe();
  for (int frame = 0; frame < 30; ++frame) avatars.frame();
  gazeEvents = 0;
  mem::MemoryStats before;
  mem::queryStats(before);
  // The gaze picks a new target about every two seconds.
  for (int frame = 0; frame < 400; ++frame) avatars.frame();
  mem::MemoryStats after;
  mem::queryStats(after);
  targets.unsubscribe();
  saccades.unsubscribe();
  EXPECT_GT(gazeEvents.load(), 0);
  EXPECT_EQ(after.totalBlocks - before.totalBlocks, 0u);
}

}  // namespace
