// Pose finalisation of expressive avatars against the 11.1 ms frame of 90 Hz (goal:
// under 50 us per avatar), and the encoding and decoding of a 90-frame packet against
// copying its raw 412-byte frames (goal: each under 111 us).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "avatar/avatar.h"
#include "avatar/live_avatars.h"
#include "core/runtime_lifecycle.h"
#include "face/random_range.h"
#include "math/transform_math.h"
#include "messages/avatar_message.h"
#include "packets/pose_packet.h"
#include "poses/builtin_poses.h"
#include "specs/fallback_specification.h"
#include "specs/specification_request.h"

namespace {

using namespace kyxavatar;
using kyxavatar::Avatar;
using kyxavatar::AvatarSpecification;

bool posesLoaded() {
  for (const BuiltinPoseLoad& load : BuiltinPoseLoads())
    if (*load.slot == nullptr) return false;
  return true;
}

// The runtime with its poses, and an expressive specification.
AvatarSpecification* startRuntime() {
  InitializeRuntime("bench");
  while (!posesLoaded()) {
    PopMessage();
    std::this_thread::yield();
  }
  SpecificationRequest request;
  request.expressive = true;
  AvatarSpecification* specification = CreateDefaultSpecification(request);
  specification->retain();
  return specification;
}

// One frame of head, hands and visemes for every avatar, then their finalisation.
void FinalizeExpressiveAvatars(benchmark::State& state) {
  AvatarSpecification* specification = startRuntime();
  SeedRandomRange(1);
  std::vector<Avatar*> avatars;
  for (int i = 0; i < state.range(0); ++i) {
    Avatar* avatar = CreateAvatar(*specification, 1 | 2 | 4 | 32);
    avatar->face().setWorldTransform(kIdentityTransform);
    avatars.push_back(avatar);
  }
  GazeTargetBatch targets{};
  targets.count = 8;
  for (std::uint32_t t = 0; t < 8; ++t) targets.targets[t] = {t, {0.2f * static_cast<float>(t) - 0.8f, 1.6f, -2}, t % 4};
  UpdateGazeTargets(targets);
  float visemes[16] = {0, 0.2f, 0.5f, 0.1f};
  int frame = 0;
  for (auto _ : state) {
    const float phase = static_cast<float>(frame++) * 0.01f;
    for (Avatar* avatar : avatars) {
      avatar->updateBody(makeTransform({0.1f * std::sin(phase), 1.7f, 0}, axisAngle({0, 1, 0}, phase)));
      HandInput left{}, right{};
      left.transform = right.transform = makeTransform({0.2f, 1.2f, -0.3f}, {});
      left.active = right.active = true;
      left.indexTrigger = 0.5f + 0.5f * std::sin(phase);
      avatar->updateHands(left, right, 0);
      avatar->face().setVisemes(16, visemes);
      avatar->finalizePose(1.0f / 90);
    }
  }
  // Inverted rate: seconds per (iteration x this value), so avatars per microsecond
  // give microseconds per avatar.
  state.counters["us_per_avatar"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  for (Avatar* avatar : avatars) DestroyAvatar(avatar);
  RemoveAllGazeTargets();
  specification->release();
  ShutdownRuntime();
}
BENCHMARK(FinalizeExpressiveAvatars)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// A recording of 90 frames of moving head, hands, voice and weights.
PosePacket* recording() {
  PoseInputs inputs{};
  PosePacket* packet = BeginPacket(kUpdateAll, inputs);
  for (int f = 1; f < 90; ++f) {
    const float t = static_cast<float>(f) / 90;
    inputs.head = quantizeTransform(makeTransform({0.1f * t, 1.7f, 0}, axisAngle({0, 1, 0}, t)));
    HandInput hand{};
    hand.transform = makeTransform({0.2f, 1.2f - 0.1f * t, -0.3f}, axisAngle({1, 0, 0}, t));
    hand.indexTrigger = t;
    hand.active = true;
    inputs.left = inputs.right = quantizeHand(hand);
    inputs.voice = quantizeVoice(0.5f * t);
    float weights[29];
    for (int k = 0; k < 29; ++k) weights[k] = t * static_cast<float>(k % 5) / 5;
    inputs.expressive = quantizeWeights(29, weights);
    AddPacketFrame(*packet, 1.0f / 90, kUpdateAll, inputs);
  }
  return packet;
}

void EncodePacket(benchmark::State& state) {
  PosePacket* source = recording();
  for (auto _ : state) {
    PosePacket copy = *source;
    FinishPacket(copy);
    benchmark::DoNotOptimize(copy.words.data());
  }
  delete source;
}
BENCHMARK(EncodePacket)->Unit(benchmark::kMicrosecond);

void DecodePacket(benchmark::State& state) {
  PosePacket* source = recording();
  FinishPacket(*source);
  std::vector<std::uint8_t> bytes(PacketSize(*source));
  WritePacket(*source, static_cast<std::uint32_t>(bytes.size()), bytes.data());
  for (auto _ : state) {
    PosePacket* read = ReadPacket(static_cast<std::uint32_t>(bytes.size()), bytes.data());
    benchmark::DoNotOptimize(read);
    delete read;
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  delete source;
}
BENCHMARK(DecodePacket)->Unit(benchmark::kMicrosecond);

// The baseline: the raw frames copied as they are (90 x 412 bytes).
void CopyRawFrames(benchmark::State& state) {
  PosePacket* source = recording();
  std::vector<PoseFrame> copy(source->frames.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), source->frames.data(), source->frames.size() * sizeof(PoseFrame));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(source->frames.size() * sizeof(PoseFrame));
  delete source;
}
BENCHMARK(CopyRawFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
