// The default runtime-rig package's graph, runtime rig onto the default avatar with the
// reproportion pose: compiling it (each re-initialisation) and one retarget per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "animation/Hierarchy.h"
#include "animation/Pose.h"
#include "animation/serialization/Serialization.h"
#include "animation_packages.h"
#include "behavior/BehaviorDef.h"
#include "behavior/BehaviorLibrary.h"
#include "logger/logger.h"
#include "rig_skeleton.h"
#include "rtrig_package.h"
#include "runtime_rig/RigGraphRetargeter.h"
#include "runtime_rig/nodes/RigNodeTypes.h"
#include "sdk/asset_items/AnimationItems.h"
#include "sdk/asset_items/RigItemsParser.h"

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

}  // namespace
