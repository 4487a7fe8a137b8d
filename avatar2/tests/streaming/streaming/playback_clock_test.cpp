/*
 * Checks how a streaming receiver keeps time: which sender time it shows at a given local time,
 * and which fed frames it keeps. The fixture puts one collection on a receiver and starts
 * playback; the tests feed packets made with that collection's encoder and step the clock by hand.
 * Snapshots steer a predicted remote time that is shown with a delay, while recording frames drive
 * a recording time. Times are in microseconds, and a frame, often of zero length, is run before
 * shown values are read.
 */
#include <gtest/gtest.h>

#include "animation/debug/debug_draw.h"
#include "kyxAvatar2/kyxAvatar2_Streaming.h"
#include "entities/model_component.h"
#include "streaming_fixture.h"

namespace {

using avatar::streaming::StreamingError;
using namespace streaming_test;

// A receiver of its own skeleton, fed packets made here at chosen sender times.
class PlaybackClock : public StreamingRuntimeTest {
 protected:
  // The initializers of receiver_ and packing_ read collection_, so it must stay declared before
  // them.
  PlaybackClock()
      : collection_(package(buildHierarchy({"A", "B"}, {"p"}), floatEncoding({"A", "B"}))),
        receiver_(entityWith(0, collection_)),
        packing_(*streaming().findEncoderByAssetId(collection_->assetId())) {
    (void)streaming().playbackStart(receiver_);
  }

  void feed(bool snapshot, std::uint64_t timeUs, std::int32_t lod = 0, float x = 0.0f) {
    const auto bytes = packet(packing_, snapshot, timeUs, lod, x);
    EXPECT_TRUE(streaming().feed(receiver_, bytes.data(), bytes.size()));
  }
  // Advances the clock to the local time and feeds a snapshot of the sender time.
  void snapshotAt(std::int64_t localUs, std::uint64_t senderUs) {
    // The clock moves by the difference, so successive calls need local times that do not go back.
    advance(localUs - streaming().clock());
    feed(true, senderUs);
  }
  kyxAvatar2StreamingPlaybackState state() {
    kyxAvatar2StreamingPlaybackState out{};
    EXPECT_TRUE(streaming().getPlaybackState(receiver_, out));
    return out;
  }
  std::int64_t shownTime() {
    advance(0);
    return state().playbackTimeUs;
  }

  std::shared_ptr<asset::ItemCollection> collection_;
  avatar::Entity& receiver_;
  const avatar::streaming::SkeletonPacking& packing_;
};

// The 11 and 12 are marks: without frames the query succeeds but leaves both time fields alone, so
// a caller must look at frameCount first.
TEST_F(PlaybackClock, NoFramesChangeNothing) {
  EXPECT_EQ(streaming().preUpdate(0.0f), std::unexpected(StreamingError::DataNotAvailable));
  kyxAvatar2StreamingPlaybackState out{};
  out.oldestFrameTimeUs = 11;
  out.newestFrameTimeUs = 12;
  ASSERT_TRUE(streaming().getPlaybackState(receiver_, out));
  EXPECT_EQ(out.frameCount, 0u);
  EXPECT_EQ(out.oldestFrameTimeUs, 11);
  EXPECT_EQ(out.newestFrameTimeUs, 12);
  EXPECT_EQ(out.lastUpdateApplied, 0);
}

// The delay aims at twice the arrival interval, so arrivals 33,333 us apart give 66,666.
TEST_F(PlaybackClock, SnapshotArrivalsSettleTheAutomaticDelay) {
  snapshotAt(1'000'000, 1'000'000);
  EXPECT_EQ(state().remoteTimeUs, 1'000'000);
  snapshotAt(1'033'333, 1'033'333);
  EXPECT_EQ(shownTime(), 1'033'333 - 66'666);
  snapshotAt(1'066'667, 1'066'667);
  EXPECT_EQ(shownTime(), 1'066'667 - 66'666) << "66,666 + (66,668 - 66,666) / 16 stays 66,666";
  EXPECT_EQ(state().syncLocalTimeUs, 1'066'667);
}

// The third packet is 1,500,000 us ahead of the prediction. The remote time is then set to the
// packet's, and the delay learned so far is dropped, so shown and remote time are equal.
TEST_F(PlaybackClock, APredictionOffByMoreThanASecondJumps) {
  snapshotAt(1'000'000, 1'000'000);
  snapshotAt(1'033'333, 1'033'333);
  snapshotAt(1'066'667, 1'066'667 + 1'500'000);
  EXPECT_EQ(state().remoteTimeUs, 1'066'667 + 1'500'000);
  EXPECT_EQ(shownTime(), 1'066'667 + 1'500'000) << "the automatic delay starts over";
}

TEST_F(PlaybackClock, APredictionOffByExactlyASecondDoesNotJump) {
  snapshotAt(1'000'000, 1'000'000);
  snapshotAt(1'033'333, 1'033'333 + 1'000'000);
  EXPECT_EQ(state().remoteTimeUs, 1'033'333);
}

TEST_F(PlaybackClock, TheRateStepIsClampedAndAZeroIntervalKeepsRateAndDelay) {
  snapshotAt(1'000'000, 1'000'000);
  snapshotAt(1'033'333, 1'033'333 + 500'000);  // raw rate about 1.0375
  // A gap of 500,000 us is too small for a jump and is made up by running faster: at 1.02, 10,000
  // local us move the remote time by 10,200.
  advance(10'000);
  EXPECT_EQ(state().playbackTimeUs, 1'033'333 + 10'200 - 66'666) << "the rate is held at 1.02";
  // Two snapshots in one host frame: the second says nothing about rate or delay.
  const auto first = packet(packing_, true, 1'100'000, 0, 0.0f);
  auto both = packet(packing_, true, 1'110'000, 0, 0.0f);
  both.insert(both.begin(), first.begin(), first.end());
  ASSERT_TRUE(streaming().feed(receiver_, both.data(), both.size()));
  const kyxAvatar2StreamingPlaybackState fed = state();
  EXPECT_EQ(fed.frameCount, 4u);
  EXPECT_EQ(fed.syncLocalTimeUs, streaming().clock());
  advance(0);
  // The first of the two arrived 10,000 us after the last: 66,666 + (20,000 - 66,666) / 16.
  EXPECT_EQ(fed.remoteTimeUs, 1'033'333 + 10'200);
  // The division cuts -2,916.6 to -2,916, which gives 63,750. Had the second packet's interval of
  // 0 counted, the delay would have dropped further.
  EXPECT_EQ(state().playbackTimeUs, fed.remoteTimeUs - 63'750);
}

TEST_F(PlaybackClock, AMoreDetailedFrameOfTheSameTimeReplacesTheOther) {
  feed(true, 5000, 2);
  feed(true, 5000, 0);
  EXPECT_EQ(state().frameCount, 1u);
  // The feed helper expects success here too: a dropped frame is not an error to the caller.
  feed(true, 5000, 3);
  EXPECT_EQ(state().frameCount, 1u) << "less detail is dropped";
  feed(true, 6000, 1);
  EXPECT_EQ(state().frameCount, 2u);
}

TEST_F(PlaybackClock, RecordingFramesInterpolateAndDropOnlyBeyondTwo) {
  feed(false, 1000, 0, 1.0f);
  feed(false, 2000, 0, 3.0f);
  EXPECT_EQ(state().recordingTimeUs, 1000);
  EXPECT_EQ(state().remoteTimeUs, 0);
  // Recording time starts at the first frame, so this step reaches 1500, halfway between 1000 and
  // 2000, and x is halfway between 1 and 3.
  advance(500);
  EXPECT_FLOAT_EQ(outputPose(receiver_).jointTransforms[0].translation.x, 2.0f);
  EXPECT_FLOAT_EQ(state().interpolationFactor, 0.5f);
  // At 2500 the factor passes 1 and is reported as it is; only the pose is clamped. Both frames
  // stay, as there is no third to move on to.
  advance(1000);
  EXPECT_FLOAT_EQ(state().interpolationFactor, 1.5f);
  EXPECT_FLOAT_EQ(outputPose(receiver_).jointTransforms[0].translation.x, 3.0f) << "clamped to the second frame";
  EXPECT_EQ(state().frameCount, 2u);
  feed(false, 3000, 0, 5.0f);
  advance(0);
  EXPECT_EQ(state().frameCount, 2u) << "the oldest goes once the second frame's time is reached";
  EXPECT_EQ(state().oldestFrameTimeUs, 2000);
}

TEST_F(PlaybackClock, ARecordingFrameEndsSnapshotSync) {
  snapshotAt(1'000'000, 1'000'000);
  feed(false, 1'010'000);
  EXPECT_EQ(state().remoteTimeUs, 0);
  EXPECT_EQ(state().recordingTimeUs, 1'010'000);
}

TEST_F(PlaybackClock, InvalidatingRebuildsTheRetargeterWithTheSameIds) {
  feed(true, 1000, 0, 2.0f);
  advance(0);
  streaming().invalidateRetarget(receiver_);
  ASSERT_TRUE(streaming().preUpdate(0.0f));
  EXPECT_EQ(outputPose(receiver_).jointTransforms[1].translation.x, 2.0f);
}

TEST_F(PlaybackClock, AShownFramePlacesDebugDrawingAtTheEntity) {
  receiver_.getComponent<entities::ModelComponent>()->setRoot({{1, 2, 3}, {0, 0, 0, 1}, {2, 2, 2}});
  // The root belongs to the thread rather than the fixture, so the test first gives it a known
  // value.
  animation::debug::setThreadDebugRootTransform({math::Transform::identity(), 0});
  advance(0);
  EXPECT_EQ(animation::debug::getThreadDebugRootTransform()->transform.translation, glm::vec4(0, 0, 0, 1))
      << "nothing to show yet";
  feed(true, 1000);
  advance(0);
  const math::Transform& placed = animation::debug::getThreadDebugRootTransform()->transform;
  EXPECT_EQ(placed.translation, glm::vec4(1, 2, 3, 1));
  EXPECT_EQ(placed.scale, glm::vec4(2, 2, 2, 1));
}

}  // namespace
