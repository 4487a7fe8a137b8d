/*
 * Tests the streaming service from inside the process: capturing a sender's pose, taking the bytes
 * out, feeding them to a receiver and showing them. The fixture's sender has three joints and one
 * channel with known values. Snapshots and recordings are read per detail level through size() and
 * take(), and a successful take empties that level. On the receiving side, fed bytes become frames
 * once a packing for their skeleton is registered, and preUpdate shows them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_Streaming.h"
#include "core/events/event_declaration.h"
#include "streaming/streaming_events.h"
#include "streaming_fixture.h"

namespace {

using avatar::streaming::StreamingError;
using namespace streaming_test;

class StreamingService : public StreamingRuntimeTest {
 protected:
  StreamingService()
      : rig_(buildHierarchy({"A", "B", "C"}, {"p"})),
        sender_(entityWith(kyxAvatar2EntityFeature_Animation, package(rig_, floatEncoding({"A", "B", "C"})))) {
    // Gives the joints x values of 0.5, 1.0 and 1.5, so that swapped joints would show up in a
    // comparison.
    for (std::size_t joint = 0; joint < 3; ++joint)
      outputPose(sender_).jointTransforms[joint].translation = {0.5f * static_cast<float>(joint + 1), 2, 3, 1};
    outputPose(sender_).floatValues[0] = 0.25f;
  }

  std::uint64_t size(std::uint32_t lod) { return streaming().recordingSize(sender_, lod); }

  std::vector<std::uint8_t> take(std::uint32_t lod) {
    std::vector<std::uint8_t> bytes(size(lod));
    // Goes in as the capacity of the buffer, which here is exactly the recorded size.
    std::uint64_t count = bytes.size();
    EXPECT_TRUE(streaming().serializeRecording(sender_, lod, bytes.data(), &count));
    return bytes;
  }

  // Must stay declared before sender_, whose initialiser already uses it; members are initialised
  // in declaration order.
  std::shared_ptr<animation::Hierarchy> rig_;
  avatar::Entity& sender_;
};

TEST_F(StreamingService, TheClockAdvancesByTruncatedMicroseconds) {
  (void)streaming().preUpdate(0.016666668f);
  // 0.016666668 s is about 16666.67 us, which rounding would turn into 16667. Because of this
  // truncation the fixture's advance() adds half a microsecond: 1000.5 still counts as 1000 after
  // the conversion to float.
  EXPECT_EQ(streaming().clock(), 16666);
}

TEST_F(StreamingService, ASnapshotHoldsOnePacketPerLevelAndSerializingTakesThemOut) {
  ASSERT_TRUE(streaming().recordSnapshot(sender_));
  EXPECT_TRUE(streaming().hasCapture(sender_));
  EXPECT_FALSE(streaming().isRecording(sender_));
  for (std::uint32_t lod = 0; lod < 4; ++lod) EXPECT_GT(size(lod), 16u) << lod;
  const std::uint64_t level0 = size(0);
  ASSERT_TRUE(streaming().recordSnapshot(sender_));
  // Appending would have doubled the size.
  EXPECT_EQ(size(0), level0) << "the second snapshot replaces the first";

  // Filled with a non-zero pattern, so that the check below can tell a cleared buffer from an
  // untouched one. Eight bytes are too few, as the packet is larger than 16.
  std::vector<std::uint8_t> small(8, 0xAB);
  std::uint64_t capacity = small.size();
  EXPECT_FALSE(streaming().serializeRecording(sender_, 0, small.data(), &capacity));
  // On failure the count comes back as 0 and not as the size needed, which has to be asked for
  // separately.
  EXPECT_EQ(capacity, 0u);
  EXPECT_EQ(small, std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(size(0), level0) << "the stream keeps its bytes";
  EXPECT_EQ(take(0).size(), level0);
  // A successful call drains the level, so the same bytes cannot be taken twice.
  EXPECT_EQ(size(0), 0u);
}

TEST_F(StreamingService, ARecordingCapturesFullDetailEveryFrameUntilItStops) {
  ASSERT_TRUE(streaming().recordSnapshot(sender_));
  // The size of one level 0 packet, used below as the unit for counting recorded frames.
  const std::uint64_t snapshot = size(0);
  (void)streaming().recordStart(sender_);
  EXPECT_TRUE(streaming().isRecording(sender_));
  (void)streaming().postUpdate(0.0f);
  (void)streaming().postUpdate(0.0f);
  // Two updates add two packets, and the earlier snapshot is not counted in.
  EXPECT_EQ(size(0), 2 * snapshot);
  // The snapshot filled these levels, but while recording the sizes are those of the recording,
  // which has level 0 alone.
  for (std::uint32_t lod = 1; lod < 4; ++lod) EXPECT_EQ(size(lod), 0u);
  (void)streaming().recordStop(sender_);
  EXPECT_FALSE(streaming().isRecording(sender_));
  EXPECT_EQ(size(0), snapshot) << "the snapshot is reachable again";
}

TEST_F(StreamingService, AnEntityWithoutAPackingCapturesNothing) {
  // The same skeleton as the sender's, in a package without an encoding.
  avatar::Entity& plain = entityWith(kyxAvatar2EntityFeature_Animation, package(rig_, {}));
  EXPECT_EQ(streaming().recordSnapshot(plain), std::unexpected(StreamingError::DataNotAvailable));
  for (std::uint32_t lod = 0; lod < 4; ++lod) EXPECT_EQ(streaming().recordingSize(plain, lod), 0u);
  // This entity was given no package at all.
  avatar::Entity& still = create(0);
  EXPECT_EQ(streaming().recordSnapshot(still), std::unexpected(StreamingError::DataNotAvailable));
  // The sender's packing is still registered; what is missing now is the link from the pose to its
  // skeleton.
  outputPose(sender_).hierarchy.reset();
  EXPECT_EQ(streaming().recordSnapshot(sender_), std::unexpected(StreamingError::DataNotAvailable))
      << "a pose whose hierarchy is gone";
  EXPECT_EQ(size(0), 0u);
}

TEST_F(StreamingService, AReceiverShowsTheSendersPose) {
  ASSERT_TRUE(streaming().recordSnapshot(sender_));
  const std::vector<std::uint8_t> bytes = take(0);
  // A receiver in another process knows the skeleton only by its own package.
  auto rig = buildHierarchy({"A", "B", "C"}, {"p"});
  // Playback starts before the package is loaded, and the later load must still reach it.
  avatar::Entity& receiver = create(0);
  (void)streaming().playbackStart(receiver);
  EXPECT_TRUE(streaming().isPlayingBack(receiver));
  receiver.getComponent<animation::AssetsComponent>()->onCollectionLoaded(package(rig, floatEncoding({"A", "B", "C"})), 0);
  // Succeeds at once because the packing is already registered; the next test covers the other
  // order.
  ASSERT_TRUE(streaming().feed(receiver, bytes.data(), bytes.size()));
  advance(1000);
  // advance() discards the result of its update, so a second one with no time passing is used to
  // check it.
  ASSERT_TRUE(streaming().preUpdate(0.0f));
  const animation::Pose& shown = outputPose(receiver);
  ASSERT_EQ(shown.jointTransforms.size(), 3u);
  for (std::size_t joint = 0; joint < 3; ++joint)
    EXPECT_EQ(shown.jointTransforms[joint].translation, outputPose(sender_).jointTransforms[joint].translation);
  EXPECT_EQ(shown.floatValues[0], 0.25f);
  kyxAvatar2StreamingPlaybackState state{};
  ASSERT_TRUE(streaming().getPlaybackState(receiver, state));
  EXPECT_EQ(state.frameCount, 1u);
  EXPECT_EQ(state.lastUpdateApplied, 1);
}

TEST_F(StreamingService, PendingFramesDecodeWhenTheirPackingArrives) {
  avatar::Entity& receiver = create(0);
  auto rig = buildHierarchy({"X", "Y"});
  const auto encoding = floatEncoding({"X", "Y"});
  // Built directly and not registered, so the service cannot decode the packet until the package
  // is loaded.
  const auto packing = avatar::streaming::buildSkeletonPacking(rig, *loadEncoding(encoding));
  (void)streaming().playbackStart(receiver);
  const auto bytes = packet(packing, true, 5000, 0, 1.5f);
  // Pending is reported as an error, yet the bytes are kept: they are not fed again below.
  EXPECT_EQ(streaming().feed(receiver, bytes.data(), bytes.size()),
            std::unexpected(StreamingError::DeserializationPending));
  EXPECT_EQ(streaming().preUpdate(0.0f), std::unexpected(StreamingError::DeserializationPending));
  receiver.getComponent<animation::AssetsComponent>()->onCollectionLoaded(package(rig, encoding), 0);
  ASSERT_TRUE(streaming().preUpdate(0.0f));
  // The packet moved all joints to x = 1.5, and it is shown by the first update after the load.
  EXPECT_EQ(outputPose(receiver).jointTransforms[1].translation.x, 1.5f);
}

TEST_F(StreamingService, MalformedFeedsEmptyTheBufferAndKeepTheFrames) {
  ASSERT_TRUE(streaming().recordSnapshot(sender_));
  const std::vector<std::uint8_t> bytes = take(0);
  avatar::Entity& receiver = create(0);
  (void)streaming().playbackStart(receiver);
  std::vector<std::uint8_t> oneAndAHalf = bytes;
  oneAndAHalf.insert(oneAndAHalf.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  // The whole packet in front is accepted as a frame before the cut-off half fails.
  EXPECT_EQ(streaming().feed(receiver, oneAndAHalf.data(), oneAndAHalf.size()),
            std::unexpected(StreamingError::BufferTooSmall));
  std::vector<std::uint8_t> badMagic = bytes;
  // Changing one bit of the first byte is enough to have the data rejected.
  badMagic[0] ^= 1;
  EXPECT_EQ(streaming().feed(receiver, badMagic.data(), badMagic.size()), std::unexpected(StreamingError::InvalidData));
  kyxAvatar2StreamingPlaybackState state{};
  ASSERT_TRUE(streaming().getPlaybackState(receiver, state));
  // The one frame comes from the first feed; neither failure removed it.
  EXPECT_EQ(state.frameCount, 1u);
  // A half packet left in the buffer would run into these bytes and spoil them.
  EXPECT_TRUE(streaming().feed(receiver, bytes.data(), bytes.size())) << "nothing of the failures was left behind";
}

TEST_F(StreamingService, DelaySettersSendTheirEventOnlyOnChange) {
  using avatar::streaming::events::PlaybackTimeDelayInfo;
  std::vector<PlaybackTimeDelayInfo> sent;
  ::events::EventSubscription subscription =
      ::events::EventDeclaration("OnPlaybackTimeDelaySet", avatar::streaming::events::kPlaybackInfoPayload)
          .subscribeFunction<PlaybackTimeDelayInfo>([&](::events::EventId, const PlaybackTimeDelayInfo& info) {
            sent.push_back(info);
            return true;
          });
  subscription.subscribe();
  avatar::Entity& receiver = create(0);
  (void)streaming().setPlaybackTimeDelay(receiver, 5);
  EXPECT_TRUE(sent.empty()) << "no playback";
  (void)streaming().playbackStart(receiver);
  (void)streaming().setAutoPlaybackTimeDelay(receiver);
  // Playback starts with the automatic delay, so asking for it again changes nothing.
  EXPECT_TRUE(sent.empty()) << "automatic already";
  (void)streaming().setPlaybackTimeDelay(receiver, 0);
  (void)streaming().setPlaybackTimeDelay(receiver, 0);
  (void)streaming().setPlaybackTimeDelay(receiver, 7);
  (void)streaming().setAutoPlaybackTimeDelay(receiver);
  // The four calls above give three events: 0 switches from automatic to fixed, the second 0
  // changes nothing, 7 is a new value, and the last returns to automatic.
  ASSERT_EQ(sent.size(), 3u) << "a switch to fixed sends even for the value already held";
  EXPECT_EQ(sent[0].entityId, receiver.id());
  EXPECT_EQ(sent[1].timeDelayUs, 7);
  EXPECT_FALSE(sent[1].automatic);
  EXPECT_TRUE(sent[2].automatic);
  subscription.unsubscribe();
}

TEST_F(StreamingService, PackingsRegisterOncePerCollectionAndCollisionsKeepTheFirst) {
  const auto collection = package(rig_, floatEncoding({"A"}));
  streaming().registerPackings(*collection);
  const auto first = streaming().findEncoderByAssetId(collection->assetId());
  ASSERT_NE(first, nullptr);
  streaming().registerPackings(*collection);
  // Registering the collection again keeps the same object, so pointers handed out earlier stay
  // the current ones.
  EXPECT_EQ(streaming().findEncoderByAssetId(collection->assetId()), first);
  const auto bare = package(rig_, {});
  streaming().registerPackings(*bare);
  // A collection without an encoding registers nothing.
  EXPECT_EQ(streaming().findEncoderByAssetId(bare->assetId()), nullptr);
  // An equal packing from another collection shares the hash entry.
  const auto again = package(rig_, floatEncoding({"A"}));
  streaming().registerPackings(*again);
  // Equal content gives an equal hash, and the packing that came first stays behind it. The second
  // collection can still be looked up by its own id.
  EXPECT_EQ(streaming().findEncoderByHash(first->hash()), first);
  EXPECT_NE(streaming().findEncoderByAssetId(again->assetId()), nullptr);
}

}  // namespace
