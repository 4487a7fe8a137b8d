// The hand, face, retarget and procedural-joint layers of the default avatar run by a
// behaviour's mixer-layer nodes, against the entity's default layer stack that holds the
// same layers (goal: at most 1.5 times its time).
#include <benchmark/benchmark.h>

#include <memory>

#include "animation/asset_resolver.h"
#include "behavior/animation_context.h"
#include "behavior/behavior.h"
#include "behavior/behavior_def.h"
#include "behavior/behavior_library.h"
#include "behavior/behavior_pose.h"
#include "behavior/node_eval_context.h"
#include "running_system.h"
#include "animation/service/assets_component.h"
#include "behavior/nodes/avatar/mixer_behavior_nodes.h"
#include "core/events/event.h"
#include "built_paths.h"

namespace {

// Two benchmarks each build a default avatar of their own from the built asset folder and time one
// step of 1/90 s. The first goes through the entity's update component. The second takes only the
// entity and its asset resolver from that avatar, builds a behaviour from this JSON and reads the
// pose output once per iteration. Setup stays ahead of the timed loops, and a missing piece ends
// the row with an error instead of a time.
constexpr const char* kMixerBehaviour = R"({"graphs": [{"type": "dataflow",
  "outputs": [{"name": "pose", "type": "pose"}],
  "nodes": [{"type": "getDefaultPose", "name": "rest"}, {"type": "mixer_retarget", "name": "retarget"},
            {"type": "mixer_hands", "name": "hands"}, {"type": "mixer_face", "name": "face"},
            {"type": "mixer_proceduralJoints", "name": "joints"}],
  "links": [["rest:outputPose", "retarget:input"], ["retarget:output", "hands:input"], ["hands:output", "face:input"],
            ["face:output", "joints:input"], ["joints:output", ":pose"]]}]})";

void BM_DefaultLayerStack(benchmark::State& state) {
  const bench_support::DefaultAvatar avatar(testkit::builtPath(KYX_ASSET_FOLDER));
  // The timed loop dereferences update() without a check, so a null one has to be caught here.
  if (avatar.update() == nullptr) {
    state.SkipWithError("the default layers were not made");
    return;
  }
  for (auto _ : state) avatar.update()->updateAnimation(1.0f / 90.0f);
}
BENCHMARK(BM_DefaultLayerStack)->Unit(benchmark::kMicrosecond);

void BM_MixerLayerNodes(benchmark::State& state) {
  const bench_support::DefaultAvatar avatar(testkit::builtPath(KYX_ASSET_FOLDER));
  animation::UpdateComponent* update = avatar.update();
  // Each lookup passes a null on to the next, so the single test of the resolver covers a missing
  // update component and missing assets too.
  animation::AssetsComponent* assets = update != nullptr ? update->getAssetsComponent() : nullptr;
  std::shared_ptr<animation::IAssetResolver> resolver = assets != nullptr ? assets->getLegacyAssetResolver() : nullptr;
  if (!resolver) {
    state.SkipWithError("the default avatar has no assets");
    return;
  }
  // The JSON names its nodes by type string, so the mixer types have to be registered before the
  // definition is built.
  avatar::behavior::initializeBehaviorLibrary();
  animation::registerMixerBehaviorNodeTypes();
  avatar::Entity* entity = avatar::Entity::find(avatar.id());
  auto behavior = avatar::behavior::Behavior::create(
      avatar::behavior::buildBehaviorDefFromJson(kMixerBehaviour), [&](avatar::behavior::Behavior& made) {
        made.setOwner(entity);
        made.setAssetResolver(resolver);
        made.behaviorContext() = avatar::behavior::AnimationBehaviorContext::makeShared(made);
      });
  if (!behavior) {
    state.SkipWithError("the behaviour did not build");
    return;
  }
  auto animation = avatar::behavior::AnimationEvalContext::makeShared(*behavior);
  // std::any keeps the exact type it is given, here shared_ptr<IAssetResolver>, so a receiver has
  // to cast to that same type and not to a derived resolver.
  behavior->handle(::events::Event(avatar::behavior::Behavior::refreshAnimAssetsEventId(),
                                   ::events::kExperimentalPayload, std::any(resolver)));
  for (auto _ : state) {
    // A new context per iteration puts its making and destruction inside the measured time.
    avatar::behavior::NodeEvalContext context(behavior, 1.0f / 90.0f);
    context.setEvalSubContext<avatar::behavior::EvalSubContexts::Animation>(animation.get());
    const avatar::behavior::NodeInputLink* output = context.graphOutputLink(0);
    std::shared_ptr<avatar::behavior::BehaviorPose> pose;
    // Short-circuit order matters: the link is dereferenced only once it is known to be non-null.
    if (output == nullptr || !context.getInputValue(*output, &pose) || !pose) {
      state.SkipWithError("the graph gave no pose");
      break;
    }
    benchmark::DoNotOptimize(pose);
  }
}
BENCHMARK(BM_MixerLayerNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
