// The default runtime-rig package's graph, runtime rig onto the default avatar with the
// reproportion pose: compiling it (each re-initialisation), one retarget per frame, and
// one retarget of a moved pose against a plain loop doing the graph's work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/serialization/serialization.h"
#include "anchor_timing.h"
#include "animation_packages.h"
#include "behavior/behavior_def.h"
#include "behavior/behavior_library.h"
#include "default_rig_plain_loop.h"
#include "logger/logger.h"
#include "core/math/quaternion.h"
#include "rig_skeleton.h"
#include "rtrig_package.h"
#include "rig/rig_graph_retargeter.h"
#include "rig/nodes/rig_node_types.h"
#include "assets/animation_items.h"
#include "assets/rig_items_parser.h"

namespace {

struct DefaultRig {
  std::shared_ptr<const animation::Hierarchy> source = animation::getRtRigHierarchy();
  std::shared_ptr<animation::Hierarchy> target;
  std::shared_ptr<const animation::Pose> reproportion;
  std::shared_ptr<const avatar::behavior::BehaviorDef> graph;
  DefaultRig() {
    logger::setThreshold(logger::Level::Fatal);
    avatar::behavior::initializeBehaviorLibrary();
    runtime_rig::registerRigGraphTypes();
    const Skeleton avatar = defaultAvatarSkeleton();
    const auto hierarchy = hierarchyAsset(avatar);
    target = animation::deserializeHierarchy(hierarchy.data(), static_cast<std::int32_t>(hierarchy.size()));
    const auto clip = reproportionClipAsset(runtimeRigSkeleton(), avatar);
    if (const auto item = asset::makeReproportionItem(clip.data(), static_cast<std::uint32_t>(clip.size()),
                                                      "runtime_rig_to_avatar", 1))
      reproportion = item->pose();
    graph = avatar::behavior::buildBehaviorDefFromJson(runtimeRigToAvatarGraphJson());
  }
  std::shared_ptr<runtime_rig::RigGraphRetargeter> compile() const {
    if (!target || !graph) return nullptr;
    return runtime_rig::createRigGraphRetargeter(graph, *source, *target, reproportion, false);
  }
};

void BM_CompileDefaultRigGraph(benchmark::State& state) {
  const DefaultRig rig;
  for (auto _ : state) {
    auto retargeter = rig.compile();
    if (!retargeter) state.SkipWithError("the default rig graph did not compile");
    benchmark::DoNotOptimize(retargeter.get());
  }
}
BENCHMARK(BM_CompileDefaultRigGraph)->Unit(benchmark::kMillisecond);

// The compile against the plain loop's own preparation from the same graph text (its
// joints and channels looked up by name in both rigs, its rest offsets and spline
// parameters worked out) in the same iterations ("ratio").
void BM_CompileDefaultRigGraphAgainstPlainLoop(benchmark::State& state) {
  const DefaultRig rig;
  const std::string json = runtimeRigToAvatarGraphJson();
  avatar_bench::timeAgainstAnchor(
      state,
      [&] {
        auto retargeter = rig.compile();
        if (!retargeter) state.SkipWithError("the default rig graph did not compile");
        benchmark::DoNotOptimize(retargeter.get());
      },
      [&] {
        try {
          bench_rigs::DefaultRigPlainLoop plain(rig.source, rig.target, rig.reproportion, json);
          benchmark::DoNotOptimize(&plain);
        } catch (const std::exception& error) {
          state.SkipWithError(error.what());
        }
      });
}
BENCHMARK(BM_CompileDefaultRigGraphAgainstPlainLoop)->Unit(benchmark::kMillisecond);

void BM_RetargetDefaultRigGraph(benchmark::State& state) {
  const DefaultRig rig;
  const auto retargeter = rig.compile();
  if (!retargeter) {
    state.SkipWithError("the default rig graph did not compile");
    return;
  }
  animation::Pose in(rig.source);
  in.copyFrom(*rig.source->defaultPose);
  animation::Pose out(rig.target);
  for (auto _ : state) {
    retargeter->retarget(in, out);
    benchmark::DoNotOptimize(out.jointTransforms.data());
  }
}
BENCHMARK(BM_RetargetDefaultRigGraph);

// The runtime rig's rest with the chest bent, the left arm raised, the right leg swung
// forward, one lid half closed and the jaw dropped past its range.
animation::Pose movedPose(const std::shared_ptr<const animation::Hierarchy>& rig) {
  animation::Pose pose(rig);
  pose.copyFrom(*rig->defaultPose);
  const auto turn = [&](const char* joint, const glm::vec3& axis, float angle) {
    glm::quat& rotation = pose.jointTransforms[static_cast<std::size_t>(rig->findJointIndex(joint))].rotation;
    const glm::vec3 half = axis * std::sin(0.5f * angle);
    rotation = math::quatMultiply(math::quat(half.x, half.y, half.z, std::cos(0.5f * angle)), rotation);
  };
  turn("RTRig_Chest", {1.0f, 0.0f, 0.0f}, 0.3f);
  turn("RTRig_L_Shoulder", {0.0f, 0.0f, 1.0f}, 0.6f);
  turn("RTRig_R_Hip", {1.0f, 0.0f, 0.0f}, -0.5f);
  pose.floatValues[static_cast<std::size_t>(rig->findFloatIndex("face_eyesClosed_L"))] = 0.5f;
  pose.floatValues[static_cast<std::size_t>(rig->findFloatIndex("face_jawDrop"))] = 1.4f;
  return pose;
}

// The first joint or channel where the two poses differ by more than rounding, or empty.
std::string firstDifference(const animation::Pose& a, const animation::Pose& b) {
  constexpr float kTolerance = 1e-5f;
  const auto near = [&](const float* x, const float* y) {
    for (int i = 0; i < 4; ++i)
      if (!(std::abs(x[i] - y[i]) <= kTolerance)) return false;
    return true;
  };
  for (std::size_t j = 0; j < a.jointTransforms.size(); ++j) {
    const math::Transform& x = a.jointTransforms[j];
    const math::Transform& y = b.jointTransforms[j];
    if (!near(&x.rotation.x, &y.rotation.x) || !near(&x.translation.x, &y.translation.x) ||
        !near(&x.scale.x, &y.scale.x) || a.setMask.jointMask[j] != b.setMask.jointMask[j])
      return "joint " + std::to_string(j);
  }
  for (std::size_t c = 0; c < a.floatValues.size(); ++c)
    if (!(std::abs(a.floatValues[c] - b.floatValues[c]) <= kTolerance) ||
        a.setMask.floatMask[c] != b.setMask.floatMask[c])
      return "channel " + std::to_string(c);
  return {};
}

// The compiled graph's retarget against the plain loop, on a moved pose (the same output
// checked first); no target, the ratio is reported.
void BM_RetargetDefaultRigGraphAgainstPlainLoop(benchmark::State& state) {
  const DefaultRig rig;
  const auto retargeter = rig.compile();
  if (!retargeter) {
    state.SkipWithError("the default rig graph did not compile");
    return;
  }
  std::unique_ptr<bench_rigs::DefaultRigPlainLoop> plain;
  try {
    plain = std::make_unique<bench_rigs::DefaultRigPlainLoop>(rig.source, rig.target, rig.reproportion,
                                                              runtimeRigToAvatarGraphJson());
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  const animation::Pose in = movedPose(rig.source);
  animation::Pose ours(rig.target);
  animation::Pose anchor(rig.target);
  retargeter->retarget(in, ours);
  plain->retarget(in, anchor);
  if (const std::string difference = firstDifference(ours, anchor); !difference.empty()) {
    state.SkipWithError(("the plain loop's pose differs from the graph's at " + difference).c_str());
    return;
  }
  avatar_bench::timeAgainstAnchor(
      state,
      [&] {
        retargeter->retarget(in, ours);
        benchmark::DoNotOptimize(ours.jointTransforms.data());
      },
      [&] {
        plain->retarget(in, anchor);
        benchmark::DoNotOptimize(anchor.jointTransforms.data());
      });
}
BENCHMARK(BM_RetargetDefaultRigGraphAgainstPlainLoop);

}  // namespace
