// Encode and decode of one 100-joint pose packet at each level of detail, and the
// playback update of one receiving entity of that skeleton.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "animation/pose.h"
#include "system/system_lifecycle.h"
#include "encoding_builder.h"
#include "streaming/bit_stream.h"
#include "streaming/packet.h"
#include "streaming/pose_frame.h"
#include "streaming/skeleton_packing.h"
#include "streaming_runtime.h"
#include "support/initialize_info.h"

namespace {

using namespace avatar::streaming;

// Measures the writing and reading of pose packets and the playback of received ones, all on one
// 100-joint skeleton. This type prepares the hierarchy, its encoding, the packing made from both
// and a pose in which joint i is turned by 0.01 * i radians; fixture() builds it once and shares
// it read-only. The encode and decode benchmarks need no running runtime, while the playback
// benchmark starts one, feeds it two packets and shuts it down again.
struct HundredJoints {
  HundredJoints() {
    std::vector<std::string> joints;
    for (int i = 0; i < 100; ++i) joints.push_back("joint" + std::to_string(i));
    const std::vector<std::string> floats = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"};
    hierarchy = streaming_test::buildHierarchy(joints, floats);
    encoding = streaming_test::buildEncoding(
        {{joints, {0, 1, 0}, {0, 0, 1}, {{0, 2, 4, 2}, {1, 1, 2, 1}, {2, 4, 1, 0}, {3, 0, 7, 0}}}},
        {{floats, {{0, 2}, {1, 2}, {2, 1}, {3, 4}}}});
    def = streaming_test::loadEncoding(encoding);
    packing = buildSkeletonPacking(hierarchy, *def);
    pose = std::make_shared<animation::Pose>(hierarchy);
    for (std::size_t i = 0; i < pose->jointTransforms.size(); ++i) {
      pose->jointTransforms[i].rotation = glm::angleAxis(0.01f * static_cast<float>(i), glm::vec3(0, 0, 1));
      pose->jointTransforms[i].translation = {0.0f, 0.1f, 0.0f, 1.0f};
      pose->setMask.jointMask[i] = 1;
    }
  }

  std::shared_ptr<animation::Hierarchy> hierarchy;
  std::vector<std::uint8_t> encoding;
  std::unique_ptr<ISkeletonEncodingDef> def;
  SkeletonPacking packing;
  std::shared_ptr<animation::Pose> pose;
};

const HundredJoints& fixture() {
  static const HundredJoints joints;
  return joints;
}

void BM_EncodePose(benchmark::State& state) {
  const auto& f = fixture();
  // The benchmark's argument goes in as the frame's level of detail.
  const PoseFrame frame{false, 1000, static_cast<std::int32_t>(state.range(0)), f.pose};
  BitWriter writer;
  std::vector<std::uint8_t> stream;
  stream.reserve(1 << 16);
  for (auto _ : state) {
    // Clearing keeps the reserved capacity, so the buffer is reused, and leaves exactly one packet
    // in it for the size reported after the loop.
    stream.clear();
    benchmark::DoNotOptimize(writePosePacket(writer, f.packing, frame, stream));
  }
  state.counters["bytes_per_packet"] = static_cast<double>(stream.size());
}
// Runs levels 0 to 3, both ends included.
BENCHMARK(BM_EncodePose)->DenseRange(0, 3);

void BM_DecodePose(benchmark::State& state) {
  const auto& f = fixture();
  const PoseFrame sent{false, 1000, static_cast<std::int32_t>(state.range(0)), f.pose};
  BitWriter writer;
  std::vector<std::uint8_t> stream;
  (void)writePosePacket(writer, f.packing, sent, stream);
  // The receiving pose is built on the sender's hierarchy and reused for each packet, so its
  // allocation is not timed.
  PoseFrame received{false, 0, 0, std::make_shared<animation::Pose>(f.hierarchy)};
  std::vector<std::uint64_t> words;
  words.reserve(stream.size() / 8);
  for (auto _ : state) {
    const auto packet = parsePosePacket(stream.data(), stream.size());
    copyPoseWords(*packet, words);
    // The reader is given a pointer into words, so it is made after the copy, which may resize the
    // vector. Its length counts 64-bit words, not bytes.
    BitReader reader(words.data(), static_cast<std::uint32_t>(words.size()));
    benchmark::DoNotOptimize(deserializePose(reader, f.packing, received));
  }
  state.counters["bytes_per_packet"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_DecodePose)->DenseRange(0, 3);

// Two full-detail frames queued and the playback time between them: every update
// interpolates the two poses into the entity's output pose.
void BM_PlaybackUpdate(benchmark::State& state) {
  kyxAvatar2InitializeInfo info = test_support::initializeInfo(1);
  info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
  if (avatarSystem::initialize(info) != kyxAvatar2Result_Success) {
    state.SkipWithError("the runtime did not start");
    return;
  }
  {
    // The block ends the life of the ids and the stream before the runtime shuts down, and the
    // receiver is destroyed explicitly at its end for the same order.
    const auto& f = fixture();
    asset::AssetIdCounter ids;
    avatar::Entity& receiver = streaming_test::entityWith(0, streaming_test::package(ids, f.hierarchy, f.encoding));
    Streaming& streaming = streaming_test::runningStreaming();
    (void)streaming.playbackStart(receiver);
    BitWriter writer;
    // Both packets are written one behind the other into this stream and fed in a single call.
    // Their times are 1000 and 34333.
    std::vector<std::uint8_t> stream;
    (void)writePosePacket(writer, f.packing, {false, 1000, 0, f.pose}, stream);
    (void)writePosePacket(writer, f.packing, {false, 34333, 0, f.pose}, stream);
    (void)streaming.feed(receiver, stream.data(), stream.size());
    (void)streaming.preUpdate(0.01f);
    // A step of zero keeps the playback time where the 0.01 step left it, so any number of
    // iterations repeats the same interpolation and never runs past the second frame.
    for (auto _ : state) benchmark::DoNotOptimize(streaming.preUpdate(0.0f));
    // The loop discards its results, so one more update afterwards checks that the playback really
    // applies.
    if (!streaming.preUpdate(0.0f)) state.SkipWithError("the update did not apply");
    receiver.destroy();
  }
  avatarSystem::shutdown();
}
BENCHMARK(BM_PlaybackUpdate);

}  // namespace
