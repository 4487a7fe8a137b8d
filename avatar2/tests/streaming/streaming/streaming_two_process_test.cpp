/*
 * Streams an animated avatar from this process to a receiver program in another and compares the
 * joints both draw. Each step runs a sender frame, takes the recorded bytes, sends them through a
 * pipe and waits for the reply, so the two processes advance in lockstep. The test keeps the
 * sender's joints under the frame time the reply names. From that history and the reported
 * playback state it computes what the receiver should show. One test covers a recording, the other
 * snapshots with clock synchronisation.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "receiver_protocol.h"
#include "streaming_abi.h"
#include "built_paths.h"

namespace {

using streaming_test::ReceiverReply;
using streaming_test::ReceiverRequest;

constexpr float kFrame = 1.0f / 60.0f;
// One frame is 16666.67 us, cut to whole microseconds as the service clock does.
constexpr std::int64_t kFrameUs = 16666;

// The receiver program in a process of its own, joined by two pipes.
class Receiver {
 public:
  Receiver() {
    int toChild[2];
    int fromChild[2];
    // On failure the members keep their -1 values and running() is false.
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      // If the child kept this write end, its own input would never end, and closing out_ would
      // not make it exit.
      close(toChild[1]);
      close(fromChild[0]);
      execl(testkit::builtPath(RECEIVER_PROGRAM), testkit::builtPath(RECEIVER_PROGRAM), testkit::builtPath(AVATAR2_LIBRARY), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child without running the exit handlers it
      // inherited from the test process.
      _exit(127);
    }
    // The parent gives up the child's ends. With the write end of the reply pipe still open here,
    // a read would block instead of ending when the receiver dies.
    close(toChild[0]);
    close(fromChild[1]);
    out_ = toChild[1];
    in_ = fromChild[0];
  }
  ~Receiver() {
    // Closing the request pipe first ends the receiver's loop; waiting before that would hang, as
    // the receiver would still be reading.
    if (out_ >= 0) close(out_);
    if (in_ >= 0) close(in_);
    if (pid_ > 0) waitpid(pid_, &status_, 0);
  }
  bool running() const { return pid_ > 0 && out_ >= 0; }

  // One frame of the receiver: the bytes fed, then its update.
  ReceiverReply frame(float seconds, const std::vector<std::uint8_t>& bytes) {
    const ReceiverRequest request{seconds, static_cast<std::uint32_t>(bytes.size())};
    // -2 differs from the -1 the receiver uses for a call it did not make, so a missing reply can
    // be told apart.
    ReceiverReply reply{-2, -2, {}, 0, {}};
    // The size goes ahead of the bytes so that the receiver knows how much to read. The structs
    // are sent as raw memory, which both programs take from the same header.
    if (!put(&request, sizeof request) || !put(bytes.data(), bytes.size()) || !get(&reply, sizeof reply))
      ADD_FAILURE() << "the receiver went away";
    return reply;
  }

 private:
  bool put(const void* data, std::size_t size) {
    const auto* at = static_cast<const char*>(data);
    // Continues after partial writes; with size zero it returns true without touching the pointer,
    // as for a frame without bytes.
    for (ssize_t n = 0; size > 0; at += n, size -= static_cast<std::size_t>(n))
      if ((n = write(out_, at, size)) <= 0) return false;
    return true;
  }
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
    std::vector<kyxAvatar2Transform> joints;
  };

  void SetUp() override {
    StreamingAbi::SetUp();
    kyxAvatar2EntityCreateInfo create = streaming_test::drawnAvatar();
    // The receiver uses the same creation settings without this, as its pose comes from the
    // stream.
    create.features |= kyxAvatar2EntityFeature_Animation;
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&create, &sender_), kyxAvatar2Result_Success);
    auto snapshot = AVATAR2_EXPORT(kyxAvatar2Streaming_RecordSnapshot);
    kyxAvatar2Transform joints[streaming_test::kMaxReportedJoints];
    // The assets load while frames run, so this tries for up to 100 frames. Drawn joints are asked
    // for only once a snapshot succeeds.
    for (int frames = 0; frames < 100 && (snapshot(sender_) != kyxAvatar2Result_Success || drawn(joints) == 0);
         ++frames)
      frame(kFrame);
    ASSERT_EQ(snapshot(sender_), kyxAvatar2Result_Success) << "the default package brings a packing";
    ASSERT_GT(drawn(joints), 0u) << "the sender is drawn";
    // The sender waves, so that the receiver has a moving pose to follow.
    kyxAvatar2AnimationLayerHandle wave = 0;
    // Added after the avatar is ready.
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerCreate)(sender_, 100, &wave), kyxAvatar2Result_Success);
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerSetClipByName)(wave, "wave"), kyxAvatar2Result_Success);
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_SetLayerWeight)(wave, 1.0f), kyxAvatar2Result_Success);
  }

  std::vector<std::uint8_t> take(std::uint32_t lod) {
    std::uint64_t size = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_GetRecordingSize)(sender_, lod, &size), kyxAvatar2Result_Success);
    // The buffer is sized from the call above, and the same variable then passes its capacity.
    std::vector<std::uint8_t> bytes(size);
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_SerializeRecording)(sender_, lod, bytes.data(), &size),
              kyxAvatar2Result_Success);
    return bytes;
  }

  std::uint32_t drawn(kyxAvatar2Transform* joints) {
    return streaming_test::drawnJoints(AVATAR2_EXPORT(kyxAvatar2Render_GetPrimitiveRenderStateByIndex), sender_, joints);
  }
  // Remembers the sender's joints at the time of the packet the reply names as newest.
  void remember(const ReceiverReply& reply) {
    // Sized for the largest report, then cut to the number of joints actually drawn.
    std::vector<kyxAvatar2Transform> joints(streaming_test::kMaxReportedJoints);
    joints.resize(drawn(joints.data()));
    // The time comes from the reply, so this has to run after the packet was fed and before the
    // sender's next frame, or joints and time would not belong together.
    history_.push_back({reply.state.newestFrameTimeUs, std::move(joints)});
  }

  // The sent frame of the time, or the first one after it.
  const Sample* sent(std::int64_t timeUs, bool after) const {
    // Samples are appended in sending order, so the first match with `after` is also the nearest
    // later frame.
    for (const Sample& sample : history_)
      if (after ? sample.timeUs > timeUs : sample.timeUs == timeUs) return &sample;
    return nullptr;
  }

  // What playback shows for its state: the oldest queued frame, or, past its time, that
  // frame blended towards the next by the clamped interpolation factor.
  std::vector<kyxAvatar2Transform> expectedJoints(const kyxAvatar2StreamingPlaybackState& state) const {
    const Sample* first = sent(state.oldestFrameTimeUs, false);
    // An empty result means the receiver shows a frame this process has no record of; the caller
    // treats that as a failure.
    if (first == nullptr) return {};
    const Sample* second = sent(first->timeUs, true);
    // Blending needs a second frame and a playback time past the first; otherwise the oldest frame
    // is shown unchanged.
    if (state.frameCount < 2 || state.playbackTimeUs <= first->timeUs || second == nullptr) return first->joints;
    // A factor above 1 holds the second frame instead of running past it.
    const float w = std::clamp(state.interpolationFactor, 0.0f, 1.0f);
    std::vector<kyxAvatar2Transform> joints(first->joints.size());
    for (std::size_t i = 0; i < joints.size() && i < second->joints.size(); ++i)
      joints[i] = blend(first->joints[i], second->joints[i], w);
    return joints;
  }

  static kyxAvatar2Transform blend(const kyxAvatar2Transform& a, const kyxAvatar2Transform& b, float w) {
    const auto mix = [w](float x, float y) { return (1.0f - w) * x + w * y; };
    kyxAvatar2Transform out = a;
    out.position = {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y), mix(a.position.z, b.position.z)};
    out.orientation = slerp(a.orientation, b.orientation, w);
    return out;
  }
  // Along the shorter arc, normalised.
  static kyxAvatar2Quatf slerp(const kyxAvatar2Quatf& a, kyxAvatar2Quatf b, float w) {
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation; flipping one makes the blend take the
    // shorter way.
    if (cosine < 0.0f) {
      b = {-b.x, -b.y, -b.z, -b.w};
      cosine = -cosine;
    }
    float ka = 1.0f - w;
    float kb = w;
    // For nearly equal rotations the sine of the angle approaches zero and would be divided by, so
    // the plain linear weights stay in use there.
    if (cosine < 1.0f - 1e-6f) {
      const float angle = std::acos(cosine);
      // For a right angle between the quaternions and w = 0.5, both weights become sin(45°) /
      // sin(90°), about 0.707.
      ka = std::sin(ka * angle) / std::sin(angle);
      kb = std::sin(kb * angle) / std::sin(angle);
    }
    kyxAvatar2Quatf out{ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z, ka * a.w + kb * b.w};
    // Needed above all for the linear weights, whose result is slightly shorter than unit length.
    const float length = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z + out.w * out.w);
    return {out.x / length, out.y / length, out.z / length, out.w / length};
  }
  // The larger of the position distance and the orientation difference (components, the
  // sign of the quaternion aside).
  static float apart(const kyxAvatar2Transform& a, const kyxAvatar2Transform& b) {
    const kyxAvatar2Quatf& p = a.orientation;
    const kyxAvatar2Quatf& q = b.orientation;
    // Without this, two equal rotations of opposite sign would count as far apart.
    const float sign = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w < 0.0f ? -1.0f : 1.0f;
    const float turn = std::max({std::abs(p.x - sign * q.x), std::abs(p.y - sign * q.y), std::abs(p.z - sign * q.z),
                                 std::abs(p.w - sign * q.w)});
    return std::max(turn, std::hypot(a.position.x - b.position.x, a.position.y - b.position.y,
                                     a.position.z - b.position.z));
  }

  // The sender moved during the run: its first and last sent joints lie apart.
  void expectSenderMoved() const {
    // Guards the comparison below: with a sender at rest, a receiver stuck on one frame would pass
    // as well.
    ASSERT_GE(history_.size(), 2u);
    float moved = 0.0f;
    for (std::size_t i = 0; i < history_.front().joints.size() && i < history_.back().joints.size(); ++i)
      moved = std::max(moved, apart(history_.front().joints[i], history_.back().joints[i]));
    EXPECT_GT(moved, 0.01f);
  }

  // The receiver's joints follow the sender's at the receiver's playback time, within the
  // error of the full-detail float modes.
  void expectJointsFollow(const ReceiverReply& reply) {
    const std::vector<kyxAvatar2Transform> expected = expectedJoints(reply.state);
    ASSERT_FALSE(expected.empty()) << "the frames shown were sent";
    ASSERT_GT(reply.jointCount, 0u) << "the receiving avatar has its model";
    // The reply has room for a limited number of joints, so the expected count is capped the same
    // way.
    ASSERT_EQ(reply.jointCount, std::min<std::size_t>(expected.size(), streaming_test::kMaxReportedJoints));
    float farthest = 0.0f;
    for (std::uint32_t i = 0; i < reply.jointCount; ++i) farthest = std::max(farthest, apart(reply.joints[i], expected[i]));
    EXPECT_LT(farthest, 1e-4f);
  }

  kyxAvatar2EntityId sender_ = 0;
  std::vector<Sample> history_;
};

TEST_F(TwoProcessStreaming, ARecordingPlaysOnceTheReceiversPackingRegisters) {
  Receiver receiver;
  ASSERT_TRUE(receiver.running());
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_RecordStart)(sender_), kyxAvatar2Result_Success);
  std::vector<ReceiverReply> replies;
  for (int i = 0; i < 40; ++i) {
    frame(kFrame);
    // Feeds the one packet recorded in this frame, level 0 being the only level a recording fills.
    replies.push_back(receiver.frame(kFrame, take(0)));
    remember(replies.back());
  }
  // The receiver makes its entity on this first request, so its package cannot have been loaded
  // yet.
  EXPECT_EQ(replies.front().fed, kyxAvatar2Result_DeserializationPending)
      << "the bytes arrive before the receiver's package";
  const ReceiverReply& last = replies.back();
  EXPECT_EQ(last.fed, kyxAvatar2Result_Success);
  ASSERT_EQ(last.shown, kyxAvatar2Result_Success);
  EXPECT_EQ(last.state.lastUpdateApplied, 1) << "the pending frames were decoded and shown";
  EXPECT_EQ(last.state.remoteTimeUs, 0) << "recordings do not synchronise";
  EXPECT_NE(last.state.recordingTimeUs, 0);
  EXPECT_LE(last.state.frameCount, 2u) << "frames behind the playback time are dropped";
  expectSenderMoved();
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
    // A snapshot on every third frame; the frames between send no bytes but still advance the
    // receiver's clock.
    if (i % kEvery == 0) {
      ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_RecordSnapshot)(sender_), kyxAvatar2Result_Success);
      for (std::uint32_t lod = 0; lod < 4; ++lod) {
        // All four levels go out joined in a single feed, and the receiver has to split them
        // itself.
        const auto level = take(lod);
        bytes.insert(bytes.end(), level.begin(), level.end());
      }
    }
    const ReceiverReply reply = receiver.frame(kFrame, bytes);
    if (!bytes.empty()) {
      // Only replies to a snapshot are kept, so the state checked below belongs to an update that
      // had just been fed.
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
  // Snapshots are 3 frames apart, so the delay should settle near 2 * 3 * 16666 = 99996 us, give
  // or take a millisecond.
  EXPECT_NEAR(static_cast<double>(delay), 2.0 * kEvery * kFrameUs, 1000.0) << "twice the snapshot interval";
  expectSenderMoved();
  expectJointsFollow(last);
}

}  // namespace
