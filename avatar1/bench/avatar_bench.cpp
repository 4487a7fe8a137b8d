// Pose finalisation of expressive avatars against the 11.1 ms frame of 90 Hz (budget:
// 50 us per avatar) beside a plain loop of pose arithmetic, and the encoding and
// decoding of a 90-frame packet beside copying its raw 412-byte frames and beside zstd
// packing and unpacking them.
#include <benchmark/benchmark.h>
#include <zstd.h>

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

// Times ours and its anchor back to back in every iteration, so that both see the same
// machine load, and reports each one's mean time per call ("ours_ns", "anchor_ns") and
// the ratio ours over anchor ("ratio"); `calls` calls of each make an iteration.
template <class Ours, class Anchor>
void timeAgainstAnchor(benchmark::State& state, Ours&& ours, Anchor&& anchor, double calls = 1.0) {
  using Clock = std::chrono::steady_clock;
  double oursNs = 0.0, anchorNs = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    ours();
    const Clock::time_point middle = Clock::now();
    anchor();
    const Clock::time_point end = Clock::now();
    oursNs += std::chrono::duration<double, std::nano>(middle - start).count();
    anchorNs += std::chrono::duration<double, std::nano>(end - middle).count();
  }
  const double total = static_cast<double>(state.iterations()) * calls;
  state.counters["ours_ns"] = total > 0 ? oursNs / total : 0.0;
  state.counters["anchor_ns"] = total > 0 ? anchorNs / total : 0.0;
  state.counters["ratio"] = anchorNs > 0.0 ? oursNs / anchorNs : 0.0;
}

// The anchor of a finalised avatar: the transform arithmetic of a 64-joint pose as a
// plain loop, each joint's local transform made from its turn and its world matrix
// composed onto its parent's with the runtime's own matrix arithmetic.
struct PlainPoseArithmetic {
  std::vector<Matrix4> world = std::vector<Matrix4>(64);
  float frame(float phase) {
    world[0] = matrixOf(makeTransform({0, 1.7f, 0}, axisAngle({0, 1, 0}, phase)));
    for (std::size_t j = 1; j < world.size(); ++j) {
      const float angle = phase + 0.01f * static_cast<float>(j);
      const AvatarTransform local = makeTransform({0, 0.05f, 0.01f}, axisAngle({1, 0, 0}, angle));
      world[j] = multiply(world[(j - 1) / 2], matrixOf(local));
    }
    return translationOf(world.back()).y;
  }
};

// One frame of head, hands and visemes for every avatar, then their finalisation;
// against the plain pose arithmetic per avatar in the same iterations ("ratio").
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
  PlainPoseArithmetic plain;
  float phase = 0.0f;
  const auto finalize = [&] {
    phase = static_cast<float>(frame++) * 0.01f;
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
  };
  const auto anchor = [&] {
    for (std::size_t a = 0; a < avatars.size(); ++a) benchmark::DoNotOptimize(plain.frame(phase));
  };
  timeAgainstAnchor(state, finalize, anchor, static_cast<double>(avatars.size()));
  state.counters["us_per_avatar"] = state.counters["ours_ns"] / 1e3;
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

// The baseline: the raw frames copied as they are (90 x 412 bytes).
struct RawFrameCopy {
  const PosePacket& source;
  std::vector<PoseFrame> copy = std::vector<PoseFrame>(source.frames.size());
  void operator()() {
    std::memcpy(copy.data(), source.frames.data(), source.frames.size() * sizeof(PoseFrame));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
};

// The codec's anchors: zstd (level 1) packing the raw frames, and unpacking them.
struct RawFramePacking {
  const PosePacket& source;
  std::size_t rawBytes = source.frames.size() * sizeof(PoseFrame);
  std::vector<char> packed = std::vector<char>(ZSTD_compressBound(rawBytes));
  std::vector<PoseFrame> unpacked = std::vector<PoseFrame>(source.frames.size());
  std::size_t packedBytes = ZSTD_compress(packed.data(), packed.size(), source.frames.data(), rawBytes, 1);
  void pack() {
    benchmark::DoNotOptimize(ZSTD_compress(packed.data(), packed.size(), source.frames.data(), rawBytes, 1));
  }
  void unpack() {
    benchmark::DoNotOptimize(ZSTD_decompress(unpacked.data(), rawBytes, packed.data(), packedBytes));
    benchmark::ClobberMemory();
  }
};

// anchored:1 times it against zstd packing the raw frames in the same iterations ("ratio").
void EncodePacket(benchmark::State& state) {
  PosePacket* source = recording();
  const auto encode = [&] {
    PosePacket copy = *source;
    FinishPacket(copy);
    benchmark::DoNotOptimize(copy.words.data());
  };
  if (state.range(0) == 0) {
    for (auto _ : state) encode();
  } else {
    RawFramePacking zstd{*source};
    timeAgainstAnchor(state, encode, [&] { zstd.pack(); });
  }
  delete source;
}
BENCHMARK(EncodePacket)->ArgName("anchored")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void DecodePacket(benchmark::State& state) {
  PosePacket* source = recording();
  FinishPacket(*source);
  std::vector<std::uint8_t> bytes(PacketSize(*source));
  WritePacket(*source, static_cast<std::uint32_t>(bytes.size()), bytes.data());
  const auto decode = [&] {
    PosePacket* read = ReadPacket(static_cast<std::uint32_t>(bytes.size()), bytes.data());
    benchmark::DoNotOptimize(read);
    delete read;
  };
  if (state.range(0) == 0) {
    for (auto _ : state) decode();
  } else {
    RawFramePacking zstd{*source};
    timeAgainstAnchor(state, decode, [&] { zstd.unpack(); });
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  delete source;
}
// anchored:1 times it against zstd unpacking the raw frames in the same iterations ("ratio").
BENCHMARK(DecodePacket)->ArgName("anchored")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void CopyRawFrames(benchmark::State& state) {
  PosePacket* source = recording();
  RawFrameCopy copy{*source};
  for (auto _ : state) copy();
  state.counters["bytes"] = static_cast<double>(source->frames.size() * sizeof(PoseFrame));
  delete source;
}
BENCHMARK(CopyRawFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
