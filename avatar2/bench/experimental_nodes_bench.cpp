// One feather-blend element over a 100-joint chain, locally and in character space,
// beside its baseline, the per-joint pose blend it makes in local space, each from the
// same base pose every iteration; and one legacy gaze update among 100 targets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "anchor_timing.h"
#include "animation/hierarchy.h"
#include "chain_hierarchy.h"
#include "animation/pose.h"
#include "behavior/behavior_pose.h"
#include "behavior/nodes/experimental/feather_blend_node.h"
#include "logger/logger.h"
#include "behavior/legacy/blink_model.h"
#include "behavior/legacy/gaze_model.h"
#include "behavior/legacy/random.h"
#include "core/events/event_system.h"

namespace {

using avatar::behavior::BehaviorPose;
using avatar::behavior::FeatherBlendNode;

constexpr int kJoints = 100;

std::shared_ptr<animation::Hierarchy> chain() { return bench_rigs::chainHierarchy(kJoints, {"f0"}); }

// Every joint set, turned about z by the angle.
BehaviorPose pose(const std::shared_ptr<animation::Hierarchy>& hierarchy, float angle) {
  BehaviorPose made;
  made.pose = std::make_shared<animation::Pose>(hierarchy);
  made.pose->copyFrom(*hierarchy->defaultPose);
  for (std::size_t j = 0; j < kJoints; ++j) {
    made.pose->jointTransforms[j].rotation = glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
    made.pose->setMask.jointMask[j] = 1;
  }
  return made;
}

// The blends work on the base pose in place: every iteration first puts its joints back,
// so that each one blends the same poses.
struct Blend {
  explicit Blend(const char* space)
      : hierarchy(chain()),
        base(pose(hierarchy, 0.1f)),
        other(pose(hierarchy, 0.5f)),
        startJoints(base.pose->jointTransforms) {
    FeatherBlendNode::BlendPoseEntry element;
    element.blendJoint = "j10";
    element.blendSpace = space;
    element.depth = 8;
    FeatherBlendNode::prepare(state, {element}, *hierarchy);
  }
  void restoreBase() { std::copy(startJoints.begin(), startJoints.end(), base.pose->jointTransforms.begin()); }
  std::shared_ptr<animation::Hierarchy> hierarchy;
  BehaviorPose base;
  BehaviorPose other;
  std::vector<math::Transform> startJoints;
  FeatherBlendNode::State state;
};

// What the restoring costs each row below.
void BM_RestoreBasePose(benchmark::State& run) {
  Blend blend("local");
  for (auto _ : run) {
    blend.restoreBase();
    benchmark::DoNotOptimize(blend.base.pose->jointTransforms.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RestoreBasePose);

// The same per-joint weights as the local element's.
void BM_BlendPerJoint(benchmark::State& run) {
  Blend blend("local");
  FeatherBlendNode::EntryState& entry = blend.state.entries.front();
  FeatherBlendNode::blendEntry(entry, blend.base, blend.other, blend.hierarchy.get(), entry.depthRamp, 0.6f, 0.5f, 0.5f);
  const std::vector<float> weights = entry.jointWeights;
  for (auto _ : run) {
    blend.restoreBase();
    blend.base.blendPerJoint(blend.other, weights.data(), 0.5f, 0.5f);
    benchmark::DoNotOptimize(blend.base.pose->jointTransforms.data());
  }
}
BENCHMARK(BM_BlendPerJoint);

void featherElement(benchmark::State& run, const char* space) {
  Blend blend(space);
  FeatherBlendNode::EntryState& entry = blend.state.entries.front();
  for (auto _ : run) {
    blend.restoreBase();
    FeatherBlendNode::blendEntry(entry, blend.base, blend.other, blend.hierarchy.get(), entry.depthRamp, 0.6f, 0.5f,
                                 0.5f);
    benchmark::DoNotOptimize(blend.base.pose->jointTransforms.data());
  }
}
void BM_FeatherBlendLocal(benchmark::State& run) { featherElement(run, "local"); }
void BM_FeatherBlendCharacter(benchmark::State& run) { featherElement(run, "character"); }
BENCHMARK(BM_FeatherBlendLocal);
BENCHMARK(BM_FeatherBlendCharacter);

// What bounds the character-space element from below: its exact spherical interpolations
// (glm::slerp) of the joints it blends between the two character rotations, alone, and
// the arc cosine and three sines each of them calls, alone.
void characterInterpolations(benchmark::State& run, bool trigonometryOnly) {
  Blend blend("character");
  FeatherBlendNode::EntryState& entry = blend.state.entries.front();
  FeatherBlendNode::blendEntry(entry, blend.base, blend.other, blend.hierarchy.get(), entry.depthRamp, 0.6f, 0.5f, 0.5f);
  std::vector<FeatherBlendNode::CharacterRotations> joints;
  std::vector<float> weights;
  for (std::size_t n = 0; n < entry.jointWeights.size(); ++n) {
    if (entry.jointWeights[n] == 0.0f || entry.jointWeights[n] == 1.0f) continue;
    joints.push_back(entry.characterRotations[n]);
    weights.push_back(entry.jointWeights[n]);
  }
  run.counters["joints"] = static_cast<double>(joints.size());
  for (auto _ : run) {
    for (std::size_t k = 0; k < joints.size(); ++k) {
      const float h = weights[k];
      if (trigonometryOnly) {
        const float angle = std::acos(std::abs(glm::dot(joints[k].base, joints[k].other)));
        float sines[3] = {std::sin((1.0f - h) * angle), std::sin(h * angle), std::sin(angle)};
        benchmark::DoNotOptimize(sines);
      } else {
        joints[k].blended = glm::slerp(joints[k].base, joints[k].other, h);
      }
    }
    benchmark::DoNotOptimize(joints.data());
    benchmark::ClobberMemory();
  }
}
void BM_CharacterSlerpsAlone(benchmark::State& run) { characterInterpolations(run, false); }
void BM_CharacterSlerpTrigonometryAlone(benchmark::State& run) { characterInterpolations(run, true); }
BENCHMARK(BM_CharacterSlerpsAlone);
BENCHMARK(BM_CharacterSlerpTrigonometryAlone);

// 100 gaze targets in a ten by ten grid receding in front of the head.
std::vector<kyxAvatar2GazeTarget> gazeTargets() {
  std::vector<kyxAvatar2GazeTarget> targets;
  for (std::int32_t i = 0; i < 100; ++i)
    targets.push_back({i, {0.05f * static_cast<float>(i % 10) - 0.25f, 0.05f * static_cast<float>(i / 10) - 0.25f,
                           -1.0f - 0.03f * static_cast<float>(i)},
                       i % 4});
  return targets;
}

// Runs the body with a gaze model that has the 100 targets, in a started event system.
template <class Body>
void withGazeModel(Body&& body) {
  logger::setThreshold(logger::Level::Fatal);
  ::events::initializeEventSystem();
  avatar::behavior::legacy::reseedRandom(1);
  {
    avatar::behavior::legacy::GazeModel model(std::make_shared<avatar::behavior::legacy::BlinkModel>());
    model.addOrUpdateTargets(gazeTargets());
    body(model);
  }
  ::events::shutdownEventSystem();
}

void BM_GazeUpdate100Targets(benchmark::State& run) {
  withGazeModel([&](avatar::behavior::legacy::GazeModel& model) {
    for (auto _ : run) {
      model.update(1.0f / 60.0f);
      benchmark::DoNotOptimize(model.eyeAngles().data());
    }
  });
}
BENCHMARK(BM_GazeUpdate100Targets)->Unit(benchmark::kMicrosecond);

// The plain loop of a gaze frame over contiguous targets: every target's timers moved
// on and its distance from the head taken, the nearest kept.
struct PlainGazeTargets {
  std::vector<glm::vec3> positions;
  std::vector<float> sinceMoved, lookedAt;
  explicit PlainGazeTargets(const std::vector<kyxAvatar2GazeTarget>& targets)
      : sinceMoved(targets.size()), lookedAt(targets.size()) {
    for (const kyxAvatar2GazeTarget& t : targets) positions.emplace_back(t.position.x, t.position.y, t.position.z);
  }
  std::size_t frame(const glm::vec3& head, float dt) {
    std::size_t nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < positions.size(); ++i) {
      sinceMoved[i] += dt;
      lookedAt[i] += dt;
      const float distance = glm::length(positions[i] - head);
      if (distance < best) best = distance, nearest = i;
    }
    return nearest;
  }
};

// The gaze update against the plain loop in the same iterations ("ratio").
void BM_GazeUpdate100TargetsAgainstPlainLoop(benchmark::State& run) {
  PlainGazeTargets plain(gazeTargets());
  withGazeModel([&](avatar::behavior::legacy::GazeModel& model) {
    avatar_bench::timeAgainstAnchor(
        run,
        [&] {
          model.update(1.0f / 60.0f);
          benchmark::DoNotOptimize(model.eyeAngles().data());
        },
        [&] { benchmark::DoNotOptimize(plain.frame(glm::vec3(0.0f, 0.0f, 0.0f), 1.0f / 60.0f)); });
  });
}
BENCHMARK(BM_GazeUpdate100TargetsAgainstPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
