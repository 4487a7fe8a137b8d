/*
 * Calls the streaming exports as a host would and checks their result codes, including which check
 * wins when several would fail. The first two tests walk through recording and playback before and
 * after their start calls. The last one takes a snapshot of the default avatar, compares the sizes
 * of its levels and passes the packet to a receiver in the same runtime.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "streaming_abi.h"

namespace {

TEST_F(StreamingAbi, RecordingChecks) {
  auto recordStart = AVATAR2_EXPORT(kyxAvatar2Streaming_RecordStart);
  auto recordStop = AVATAR2_EXPORT(kyxAvatar2Streaming_RecordStop);
  auto serialize = AVATAR2_EXPORT(kyxAvatar2Streaming_SerializeRecording);
  auto size = AVATAR2_EXPORT(kyxAvatar2Streaming_GetRecordingSize);
  const kyxAvatar2EntityId sender = entity(kyxAvatar2EntityFeature_Animation);
  std::uint8_t bytes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  std::uint64_t count = sizeof bytes;

  EXPECT_EQ(recordStart(9999), kyxAvatar2Result_InvalidEntity);
  // Nothing is being recorded yet, so these calls show the order of checks. Serializing tests its
  // arguments before it looks for a capture, while the size query looks for the capture first and
  // returns NotFound even for a bad level.
  EXPECT_EQ(recordStop(sender), kyxAvatar2Result_NotFound);
  EXPECT_EQ(serialize(sender, 4, bytes, &count), kyxAvatar2Result_BadParameter) << "the level before the capture";
  EXPECT_EQ(size(sender, 4, &count), kyxAvatar2Result_NotFound) << "the capture before the level";
  EXPECT_EQ(serialize(sender, 0, nullptr, &count), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(serialize(sender, 0, bytes, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(serialize(sender, 0, bytes, &count), kyxAvatar2Result_NotFound);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_RecordSnapshot)(sender), kyxAvatar2Result_DataNotAvailable)
      << "no packing for an entity without assets";

  ASSERT_EQ(recordStart(sender), kyxAvatar2Result_Success);
  EXPECT_EQ(recordStart(sender), kyxAvatar2Result_AlreadyExists);
  // With a capture in place the same bad level is now reported.
  EXPECT_EQ(size(sender, 4, &count), kyxAvatar2Result_BadParameter);
  ASSERT_EQ(size(sender, 1, &count), kyxAvatar2Result_Success);
  // A capture that has started but holds nothing is a success with size 0, not an error.
  EXPECT_EQ(count, 0u);
  // The count goes in as the buffer's capacity, 8, and comes back as the bytes written, 0.
  count = sizeof bytes;
  EXPECT_EQ(serialize(sender, 0, bytes, &count), kyxAvatar2Result_Success);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(recordStop(sender), kyxAvatar2Result_Success);
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2Streaming_SerializeRecording. Required destination"));
  EXPECT_TRUE(logged("Required lodIndex < avatar::streaming::kNumRecordingLods"));
}

TEST_F(StreamingAbi, PlaybackChecks) {
  auto playbackStart = AVATAR2_EXPORT(kyxAvatar2Streaming_PlaybackStart);
  auto playbackStop = AVATAR2_EXPORT(kyxAvatar2Streaming_PlaybackStop);
  auto deserialize = AVATAR2_EXPORT(kyxAvatar2Streaming_DeserializeRecording);
  auto delay = AVATAR2_EXPORT(kyxAvatar2Streaming_SetPlaybackTimeDelay);
  auto autoDelay = AVATAR2_EXPORT(kyxAvatar2Streaming_SetAutoPlaybackTimeDelay);
  auto state = AVATAR2_EXPORT(kyxAvatar2Streaming_GetPlaybackState);
  // An entity with its own animation cannot be a receiver, so playback uses a second one without
  // that feature.
  const kyxAvatar2EntityId animated = entity(kyxAvatar2EntityFeature_Animation);
  const kyxAvatar2EntityId receiver = entity(0);
  const std::uint8_t junk[4] = {1, 2, 3, 4};
  kyxAvatar2StreamingPlaybackState shown{};

  EXPECT_EQ(playbackStart(animated), kyxAvatar2Result_Unsupported);
  EXPECT_EQ(playbackStop(receiver), kyxAvatar2Result_NotFound);
  // The arguments are valid here, so NotFound comes from playback not having started.
  EXPECT_EQ(deserialize(receiver, junk, sizeof junk), kyxAvatar2Result_NotFound);
  EXPECT_EQ(delay(receiver, 0.1f), kyxAvatar2Result_NotFound);
  EXPECT_EQ(autoDelay(receiver), kyxAvatar2Result_NotFound);
  EXPECT_EQ(state(receiver, &shown), kyxAvatar2Result_NotFound);

  ASSERT_EQ(playbackStart(receiver), kyxAvatar2Result_Success);
  EXPECT_EQ(playbackStart(receiver), kyxAvatar2Result_AlreadyExists);
  EXPECT_EQ(deserialize(receiver, nullptr, 4), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(deserialize(receiver, junk, 0), kyxAvatar2Result_BadParameter);
  // Four bytes are fewer than the 7-byte packet header, so the feed fails on size before the
  // content matters.
  EXPECT_EQ(deserialize(receiver, junk, sizeof junk), kyxAvatar2Result_BufferTooSmall);
  // A negative delay is accepted, and so is 1.5 us, which is not a whole number of microseconds.
  EXPECT_EQ(delay(receiver, -0.5f), kyxAvatar2Result_Success);
  EXPECT_EQ(delay(receiver, 0.0000015f), kyxAvatar2Result_Success);
  EXPECT_EQ(autoDelay(receiver), kyxAvatar2Result_Success);
  EXPECT_EQ(state(receiver, nullptr), kyxAvatar2Result_BadParameter);
  // The 5 is a mark: with no frames fed, the query leaves the field as the caller set it.
  shown.oldestFrameTimeUs = 5;
  ASSERT_EQ(state(receiver, &shown), kyxAvatar2Result_Success);
  EXPECT_EQ(shown.frameCount, 0u);
  EXPECT_EQ(shown.oldestFrameTimeUs, 5);
  EXPECT_EQ(playbackStop(receiver), kyxAvatar2Result_Success);
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2Streaming_DeserializeRecording. Required bytes"));
}

TEST_F(StreamingAbi, TheDefaultAvatarSnapshotsEveryLevelOnceItsPackageArrives) {
  const kyxAvatar2EntityId sender =
      entity(kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_DefaultAnimationPackages);
  auto snapshot = AVATAR2_EXPORT(kyxAvatar2Streaming_RecordSnapshot);
  kyxAvatar2Result taken = snapshot(sender);
  // The packing exists only once the package has loaded, which takes some frames. DataNotAvailable
  // is the one result worth another try; others end the loop and fail the check below, and so does
  // running out of the 100 frames.
  for (int frames = 0; frames < 100 && taken == kyxAvatar2Result_DataNotAvailable; ++frames) {
    frame(1.0f / 60.0f);
    taken = snapshot(sender);
  }
  ASSERT_EQ(taken, kyxAvatar2Result_Success);
  std::uint64_t sizes[4] = {};
  for (std::uint32_t lod = 0; lod < 4; ++lod)
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_GetRecordingSize)(sender, lod, &sizes[lod]), kyxAvatar2Result_Success);
  // A coarser level must give a smaller packet. The headers alone take 16 bytes, so the last check
  // shows that even the coarsest level carries pose data.
  EXPECT_GT(sizes[0], sizes[1]);
  EXPECT_GT(sizes[1], sizes[2]);
  EXPECT_GT(sizes[2], sizes[3]);
  EXPECT_GT(sizes[3], 16u);

  // A receiver of the same runtime shows the packet at once.
  const kyxAvatar2EntityId receiver = entity(kyxAvatar2EntityFeature_DefaultAnimationPackages);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_PlaybackStart)(receiver), kyxAvatar2Result_Success);
  std::vector<std::uint8_t> bytes(sizes[0]);
  std::uint64_t count = bytes.size();
  // The size read earlier is still right because no frame has run since; count then holds the
  // bytes to feed.
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_SerializeRecording)(sender, 0, bytes.data(), &count),
            kyxAvatar2Result_Success);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_DeserializeRecording)(receiver, bytes.data(), count),
            kyxAvatar2Result_Success);
  // The packet is fed first and becomes visible through this update. Since it is a snapshot, it
  // sets the remote time, which would stay 0 for a recording frame.
  frame(1.0f / 60.0f);
  kyxAvatar2StreamingPlaybackState state{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_GetPlaybackState)(receiver, &state), kyxAvatar2Result_Success);
  EXPECT_EQ(state.frameCount, 1u);
  EXPECT_NE(state.remoteTimeUs, 0);
}

}  // namespace
