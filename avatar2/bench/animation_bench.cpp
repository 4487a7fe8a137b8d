// Animation core hot paths on a 100-joint skeleton, each beside a plain reference loop
// that does the same arithmetic without flags, masks or pools.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/layers/clip_layer.h"
#include "animation/layers/layer_stack.h"
#include "logger/logger.h"
#include "core/math/quaternion.h"

namespace {

// These sizes tie the rig, the clips and the reference loops together: the loops index plain
// arrays by them with no bounds check, so a clip or output array of another size would be read or
// written out of range.
constexpr int kJoints = 100;
constexpr int kFloats = 20;
constexpr int kFrames = 60;

// Joint and frame enter the angle only as a sum, so joint 5 at frame 3 turns by the same 0.08 as
// joint 8 at frame 0. The sine and cosine pair keeps the quaternion at unit length. The
// translation follows the frame alone, and the scale keeps its default.
math::Transform jointTransform(int joint, int frame) {
  math::Transform t;
  const float angle = 0.01f * static_cast<float>(joint + frame);
  t.rotation = math::quat(0.0f, std::sin(angle), 0.0f, std::cos(angle));
  t.translation = glm::vec4(0.1f, 0.01f * static_cast<float>(frame), 0.0f, 1.0f);
  return t;
}

std::shared_ptr<animation::Hierarchy> chainRig() {
  std::vector<std::string> joints, floats;
  std::vector<std::int32_t> parents;
  std::vector<math::Transform> rest;
  for (int j = 0; j < kJoints; ++j) {
    joints.push_back("joint" + std::to_string(j));
    // The parents form a binary tree, not a single chain: joints 1 and 2 hang from 0, joints 3 and
    // 4 from 1, and joint 99 from 49. Each parent comes before its children, which the loop in
    // BM_LocalToCharacterReference relies on.
    parents.push_back(j == 0 ? -1 : (j - 1) / 2);
    rest.push_back(jointTransform(j, 0));
  }
  for (int f = 0; f < kFloats; ++f) floats.push_back("float" + std::to_string(f));
  return animation::Hierarchy::create("bench", 1, std::move(joints), std::move(floats), std::move(parents),
                                      std::move(rest), animation::PoseSpace::Local);
}

// The hierarchy name, version and counts repeat what chainRig passes, so the two must change
// together. The offset shifts the joint number, which alters only the rotations: clips with
// different offsets have equal translations.
std::shared_ptr<animation::Clip> movingClip(const std::string& name, int offset) {
  auto clip = std::make_shared<animation::Clip>();
  clip->name = name;
  clip->hierarchyName = "bench";
  clip->hierarchyVersion = 1;
  clip->numJoints = kJoints;
  clip->numFloats = kFloats;
  clip->numFrames = kFrames;
  clip->frameTime = 1.0f / 30.0f;
  clip->looping = 1;
  clip->jointFlags.assign(kJoints, 1);
  clip->floatFlags.assign(kFloats, 1);
  for (int j = 0; j < kJoints; ++j) clip->varyingJointIndices.push_back(j);
  for (int f = 0; f < kFloats; ++f) clip->varyingFloatIndices.push_back(f);
  // Frames are the outer order: joint j of frame f lies at f * kJoints + j, the index
  // referenceSample computes. Joint 5 of frame 2 is element 205 of 6000.
  for (int frame = 0; frame < kFrames; ++frame) {
    for (int j = 0; j < kJoints; ++j) clip->varyingJointTransforms.push_back(jointTransform(j + offset, frame));
    for (int f = 0; f < kFloats; ++f) clip->varyingFloatValues.push_back(static_cast<float>(frame) / kFrames);
  }
  return clip;
}

// Reference: interpolating two frames of plain transform arrays.
void referenceSample(const std::vector<math::Transform>& frames, float phase, std::vector<math::Transform>& out) {
  // Phase 0 to 1 spans the 59 steps between 60 frames: phase 0.5 gives 29.5, which mixes frames 29
  // and 30 by half.
  const float p = phase * (kFrames - 1);
  const auto lo = static_cast<std::size_t>(p);
  // At phase 1 the lower frame is already 59, so the upper one is held there instead of reading
  // past the array. The lower index has no such guard: a negative phase or one of 60/59 or more
  // would leave the array.
  const auto hi = std::min<std::size_t>(lo + 1, kFrames - 1);
  const float t = p - static_cast<float>(lo);
  for (std::size_t j = 0; j < kJoints; ++j) {
    const math::Transform& a = frames[lo * kJoints + j];
    const math::Transform& b = frames[hi * kJoints + j];
    out[j].rotation = glm::slerp(a.rotation, b.rotation, t);
    out[j].translation = a.translation + (b.translation - a.translation) * t;
    out[j].scale = a.scale + (b.scale - a.scale) * t;
  }
}

void BM_SampleClip(benchmark::State& state) {
  auto rig = chainRig();
  auto clip = movingClip("walk", 0);
  animation::Pose pose(rig);
  float phase = 0.0f;
  for (auto _ : state) {
    clip->sample(phase, pose);
    // The wrap is tested before the step, so the phase runs to about 0.988, then 1.001, and only
    // then back to 0. The reference benchmark steps the same way, so both go through the same
    // phases.
    phase = phase >= 0.99f ? 0.0f : phase + 0.013f;
    benchmark::DoNotOptimize(pose.jointTransforms.data());
  }
}
BENCHMARK(BM_SampleClip);

void BM_SampleClipReference(benchmark::State& state) {
  auto clip = movingClip("walk", 0);
  std::vector<math::Transform> out(kJoints);
  float phase = 0.0f;
  for (auto _ : state) {
    // Reads the clip's joint array directly; the float channels play no part here.
    referenceSample(clip->varyingJointTransforms, phase, out);
    phase = phase >= 0.99f ? 0.0f : phase + 0.013f;
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SampleClipReference);

void BM_BlendPoses(benchmark::State& state) {
  auto rig = chainRig();
  animation::Pose left(rig), right(rig), out(rig);
  // Both inputs are sampled once, before timing, and the output is a third pose, so every
  // iteration blends the same values.
  movingClip("a", 0)->sample(0.2f, left);
  movingClip("b", 7)->sample(0.7f, right);
  for (auto _ : state) {
    animation::blendPoses(left, right, out, 0.4f);
    benchmark::DoNotOptimize(out.jointTransforms.data());
  }
}
BENCHMARK(BM_BlendPoses);

void BM_BlendPosesReference(benchmark::State& state) {
  std::vector<math::Transform> left(kJoints), right(kJoints), out(kJoints);
  for (int j = 0; j < kJoints; ++j) {
    // Fixed transforms stand in for the sampled poses of BM_BlendPoses; the joint count and the
    // weight 0.4 are the same.
    left[static_cast<std::size_t>(j)] = jointTransform(j, 3);
    right[static_cast<std::size_t>(j)] = jointTransform(j + 7, 40);
  }
  for (auto _ : state) {
    for (std::size_t j = 0; j < kJoints; ++j) out[j] = animation::blendTransforms(left[j], right[j], 0.4f);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BlendPosesReference);

void BM_LocalToCharacter(benchmark::State& state) {
  auto rig = chainRig();
  animation::Pose pose(rig);
  pose.resetToDefault();
  const auto local = pose.jointTransforms;
  for (auto _ : state) {
    // The conversion works in place, so both the transforms and the space label are put back each
    // time; otherwise later iterations would not start from a local pose. This copy is timed, and
    // the reference makes one too.
    pose.jointTransforms = local;
    pose.space = animation::PoseSpace::Local;
    pose.convertToSpace(animation::PoseSpace::Character);
    benchmark::DoNotOptimize(pose.jointTransforms.data());
  }
}
BENCHMARK(BM_LocalToCharacter);

void BM_LocalToCharacterReference(benchmark::State& state) {
  auto rig = chainRig();
  const auto local = rig->defaultPose->jointTransforms;
  std::vector<math::Transform> out(kJoints);
  for (auto _ : state) {
    out = local;
    // Starts at 1 because the root has parent -1, which is no index. Ascending order means a
    // parent is already in character space when its child needs it: joint 4 composes with the
    // finished joint 1.
    for (std::size_t j = 1; j < kJoints; ++j) {
      out[j] = out[static_cast<std::size_t>(rig->parents[j])].compose(out[j]);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LocalToCharacterReference);

class BenchResolver : public animation::IAssetResolver {
 public:
  std::shared_ptr<const animation::Hierarchy> hierarchy;
  std::vector<std::shared_ptr<const animation::Clip>> clips;
  std::shared_ptr<const animation::Clip> findClip(const std::string& name) const override {
    // The last character of the name is the index, so "clip2" finds clips[2]. This holds for names
    // ending in a digit below the number of clips; nothing checks it.
    return clips[static_cast<std::size_t>(name.back() - '0')];
  }
  std::shared_ptr<animation::TaggedClip> findTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> tryFindTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::PoseMask> findMask(const std::string&) const override { return nullptr; }
  std::shared_ptr<const animation::Hierarchy> getHierarchy() const override { return hierarchy; }
};

void BM_EntityUpdateThreeClipLayers(benchmark::State& state) {
  logger::setThreshold(logger::Level::Fatal);  // layer events have no event system here
  auto resolver = std::make_shared<BenchResolver>();
  resolver->hierarchy = chainRig();
  for (int c = 0; c < 3; ++c) resolver->clips.push_back(movingClip("clip" + std::to_string(c), 5 * c));
  animation::LayerStack stack(resolver);
  for (int c = 0; c < 3; ++c) {
    auto layer = std::make_shared<animation::ClipLayer>(c);
    layer->setClip(animation::NamedClipRef("clip" + std::to_string(c)));
    layer->setWeight(c == 0 ? 1.0f : 0.5f);
    stack.addLayer(layer);
  }
  for (auto _ : state) {
    stack.step(1.0f / 90.0f);
    stack.evaluate(nullptr);
    benchmark::DoNotOptimize(stack.outputPose().jointTransforms.data());
  }
}
BENCHMARK(BM_EntityUpdateThreeClipLayers);

void BM_EntityUpdateReference(benchmark::State& state) {
  std::vector<std::shared_ptr<animation::Clip>> clips;
  for (int c = 0; c < 3; ++c) clips.push_back(movingClip("clip", 5 * c));
  std::vector<math::Transform> out(kJoints), temp(kJoints);
  float phase = 0.0f;
  for (auto _ : state) {
    // fmod keeps the phase below 1, within the range referenceSample can index.
    phase = std::fmod(phase + 0.01f, 1.0f);
    referenceSample(clips[0]->varyingJointTransforms, phase, out);
    for (int c = 1; c < 3; ++c) {
      referenceSample(clips[static_cast<std::size_t>(c)]->varyingJointTransforms, phase, temp);
      // Clip 1 is blended over clip 0, then clip 2 over that result, each at the 0.5 that the
      // upper layers have in BM_EntityUpdateThreeClipLayers.
      for (std::size_t j = 0; j < kJoints; ++j) out[j] = animation::blendTransforms(out[j], temp[j], 0.5f);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EntityUpdateReference);

}  // namespace
