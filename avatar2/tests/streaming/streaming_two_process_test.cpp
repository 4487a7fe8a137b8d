/*
 * Streams the default avatar from this process to a receiver program in a second one, and checks
 * that the receiver shows the joints the sender had at the receiver's playback time. In each step
 * the sender runs a frame, its recording is serialized, and the bytes go down a pipe; the reply
 * that comes back carries the receiver's state and joints. The sender's pose is stored under the
 * newest frame time in that reply, so it must be read before the sender's next frame moves it on.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "receiver_protocol.h"
#include "streaming_abi.h"

namespace {

using streaming_test::ReceiverReply;
using streaming_test::ReceiverRequest;

constexpr float kFrame = 1.0f / 60.0f;
// 1/60 s is 16666.67 microseconds, cut to a whole number. The checks that use it allow 1000 either
// way, which covers the lost fraction.
constexpr std::int64_t kFrameUs = 16666;

// The receiver program in a process of its own, joined by two pipes.
class Receiver {
 public:
  // If a pipe cannot be made, the members keep their -1 values and running() is false. A failed
  // fork leaves pid_ at -1 with the pipe ends set, which is why running() looks at both.
  Receiver() {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      // The child drops the parent's ends. If it kept the write end of its own input, that input
      // would never reach end of file.
      close(toChild[1]);
      close(fromChild[0]);
      execl(RECEIVER_PROGRAM, RECEIVER_PROGRAM, AVATAR2_LIBRARY, static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit leaves without running the exit handlers and stream
      // flushes copied from the test process.
      _exit(127);
    }
    // The parent drops the child's ends. With its own copy of the reply pipe's write end still
    // open, a read would block forever after the child's death instead of returning 0.
    close(toChild[0]);
    close(fromChild[1]);
    out_ = toChild[1];
    in_ = fromChild[0];
  }
  // The pipes are closed before the wait, so that the child sees the end of its input; waitpid
  // blocks until it has exited. Waiting first could hang both processes.
  ~Receiver() {
    if (out_ >= 0) close(out_);
    if (in_ >= 0) close(in_);
    if (pid_ > 0) waitpid(pid_, &status_, 0);
  }
  bool running() const { return pid_ > 0 && out_ >= 0; }

  // One frame of the receiver: the bytes fed, then its update.
  ReceiverReply frame(float seconds, const std::vector<std::uint8_t>& bytes) {
    // The header carries the byte count so the other side knows how much follows. Both structs
    // cross the pipe as raw memory, so the two programs must agree on their layout.
    const ReceiverRequest request{seconds, static_cast<std::uint32_t>(bytes.size())};
    ReceiverReply reply{-2, -2, {}, 0, {}};
    // An empty `bytes` writes nothing and still succeeds. A failure is recorded but does not stop
    // the test, so the caller gets the reply back even then.
    if (!put(&request, sizeof request) || !put(bytes.data(), bytes.size()) || !get(&reply, sizeof reply))
      ADD_FAILURE() << "the receiver went away";
    return reply;
  }

 private:
  // write may take less than it was given: of 10 bytes it may accept 4, and the next round sends
  // the remaining 6 from offset 4. A result of 0 or less ends the loop as a failure.
  bool put(const void* data, std::size_t size) {
    const auto* at = static_cast<const char*>(data);
    for (ssize_t n = 0; size > 0; at += n, size -= static_cast<std::size_t>(n))
      if ((n = write(out_, at, size)) <= 0) return false;
    return true;
  }
  // Blocks until the whole size has arrived. A read of 0 means the other end is closed, so a
  // partial reply counts as a failure.
  bool get(void* data, std::size_t size) {
    auto* at = static_cast<char*>(data);
    for (ssize_t n = 0; size > 0; at += n, size -= static_cast<std::size_t>(n))
      if ((n = read(in_, at, size)) <= 0) return false;
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
  int status_ = 0;
};

// The sender is the default avatar animating in this process.
class TwoProcessStreaming : public StreamingAbi {
 protected:
  // The sender's joints at one sender time.
  struct Sample {
    std::int64_t timeUs;
    std::vector<kyxAvatar2Vector3f> joints;
  };

  void SetUp() override {
    StreamingAbi::SetUp();
    sender_ = entity(kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_DefaultAnimationPackages |
                     kyxAvatar2EntityFeature_LoadDefaultModel | kyxAvatar2EntityFeature_Rendering_Prims);
    auto snapshot = AVATAR2_EXPORT(kyxAvatar2Streaming_RecordSnapshot);
    // Snapshots fail until the packing is there, so frames are run until one succeeds, at most
    // 100. The assert below then records one more.
    for (int frames = 0; frames < 100 && snapshot(sender_) != kyxAvatar2Result_Success; ++frames) frame(kFrame);
    ASSERT_EQ(snapshot(sender_), kyxAvatar2Result_Success) << "the default package brings a packing";
  }

  // Asks for the size first, then fills a buffer of that size. The checks are EXPECT because a
  // fatal assertion cannot be used in a function that returns a value.
  std::vector<std::uint8_t> take(std::uint32_t lod) {
    std::uint64_t size = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_GetRecordingSize)(sender_, lod, &size), kyxAvatar2Result_Success);
    std::vector<std::uint8_t> bytes(size);
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_SerializeRecording)(sender_, lod, bytes.data(), &size),
              kyxAvatar2Result_Success);
    return bytes;
  }

  // Remembers the sender's joints at the time of the packet the reply names as newest.
  void remember(const ReceiverReply& reply) {
    // Reads the pose as it is now, so call it after sending a frame and before running the next.
    // If the pose cannot be read, no sample is added.
    kyxAvatar2Pose pose{};
    std::uint32_t version = 0;
    if (AVATAR2_EXPORT(kyxAvatar2Entity_GetPose)(sender_, &pose, &version) != kyxAvatar2Result_Success) return;
    history_.push_back({reply.state.newestFrameTimeUs, {}});
    for (std::uint32_t i = 0; i < pose.nodeCount; ++i) history_.back().joints.push_back(pose.localTransforms[i].position);
  }

  // The receiver's joints lie where the sender's lay at the receiver's playback time (the
  // nearest sent frame), within the error of the full-detail float modes.
  void expectJointsFollow(const ReceiverReply& reply) {
    ASSERT_FALSE(history_.empty());
    // A linear search by time distance; the strict comparison keeps the earlier of two equally
    // near samples. The history must not be empty, hence the assert above.
    const Sample* nearest = &history_.front();
    for (const Sample& sample : history_)
      if (std::llabs(sample.timeUs - reply.state.playbackTimeUs) < std::llabs(nearest->timeUs - reply.state.playbackTimeUs))
        nearest = &sample;
    ASSERT_GT(reply.jointCount, 0u) << "the receiving avatar has its model";
    // The reply has room for a limited number of joints, so the expected count is capped in the
    // same way. Joints are then compared index by index, and the largest distance decides.
    ASSERT_EQ(reply.jointCount, std::min<std::size_t>(nearest->joints.size(), streaming_test::kMaxReportedJoints));
    float farthest = 0.0f;
    for (std::uint32_t i = 0; i < reply.jointCount; ++i) {
      const kyxAvatar2Vector3f& a = reply.joints[i];
      const kyxAvatar2Vector3f& b = nearest->joints[i];
      farthest = std::max(farthest, std::hypot(a.x - b.x, a.y - b.y, a.z - b.z));
    }
    EXPECT_LT(farthest, 1e-3f);
  }

  kyxAvatar2EntityId sender_ = 0;
  std::vector<Sample> history_;
};

TEST_F(TwoProcessStreaming, ARecordingPlaysOnceTheReceiversPackingRegisters) {
  Receiver receiver;
  ASSERT_TRUE(receiver.running());
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_RecordStart)(sender_), kyxAvatar2Result_Success);
  std::vector<ReceiverReply> replies;
  // Detail level 0 is taken on every frame, so the stream has no gaps.
  for (int i = 0; i < 40; ++i) {
    frame(kFrame);
    replies.push_back(receiver.frame(kFrame, take(0)));
    remember(replies.back());
  }
  EXPECT_EQ(replies.front().fed, kyxAvatar2Result_DeserializationPending)
      << "the bytes arrive before the receiver's package";
  const ReceiverReply& last = replies.back();
  EXPECT_EQ(last.fed, kyxAvatar2Result_Success);
  ASSERT_EQ(last.shown, kyxAvatar2Result_Success);
  EXPECT_EQ(last.state.lastUpdateApplied, 1) << "the pending frames were decoded and shown";
  EXPECT_EQ(last.state.remoteTimeUs, 0) << "recordings do not synchronise";
  EXPECT_NE(last.state.recordingTimeUs, 0);
  EXPECT_LE(last.state.frameCount, 2u) << "frames behind the playback time are dropped";
  expectJointsFollow(last);
}

TEST_F(TwoProcessStreaming, SnapshotsSyncTheClockAndSettleTheDelay) {
  Receiver receiver;
  ASSERT_TRUE(receiver.running());
  constexpr int kEvery = 3;
  ReceiverReply last{};
  std::int64_t senderTimeUs = 0;
  for (int i = 0; i < 120; ++i) {
    frame(kFrame);
    std::vector<std::uint8_t> bytes;
    if (i % kEvery == 0) {
      ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_RecordSnapshot)(sender_), kyxAvatar2Result_Success);
      // The four levels are joined into one buffer and fed in a single call.
      for (std::uint32_t lod = 0; lod < 4; ++lod) {
        const auto level = take(lod);
        bytes.insert(bytes.end(), level.begin(), level.end());
      }
    }
    const ReceiverReply reply = receiver.frame(kFrame, bytes);
    // Snapshots go out at i = 0, 3, up to 117; between them the receiver gets no bytes but still
    // advances by a frame. Only replies to snapshots are kept, because the clock prediction below
    // starts from a snapshot fed in that same step.
    if (!bytes.empty()) {
      last = reply;
      senderTimeUs = reply.state.newestFrameTimeUs;
      remember(reply);
    }
  }
  ASSERT_EQ(last.shown, kyxAvatar2Result_Success);
  EXPECT_EQ(last.state.lastUpdateApplied, 1);
  EXPECT_NE(last.state.remoteTimeUs, 0);
  // The snapshot was fed just before the receiver's update, which ran one frame on.
  const std::int64_t predicted = last.state.remoteTimeUs + kFrameUs;
  EXPECT_LE(std::llabs(last.state.remoteTimeUs - senderTimeUs), 1000) << "the clock follows the sender's";
  const std::int64_t delay = predicted - last.state.playbackTimeUs;
  // With a snapshot every 3 frames this expects 2 * 3 * 16666 = 99996 microseconds, give or take
  // 1000.
  EXPECT_NEAR(static_cast<double>(delay), 2.0 * kEvery * kFrameUs, 1000.0) << "twice the snapshot interval";
  expectJointsFollow(last);
}

}  // namespace
