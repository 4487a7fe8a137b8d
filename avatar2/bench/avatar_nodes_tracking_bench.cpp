// One evaluation of a behaviour holding a tracker node, and one evaluation of the
// skeletal-constraint solver layer, on the runtime rig with tracked head and hands
// (budget: under 20 us each).
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/support/rig_assets.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "core/system_state.h"
#include "running_system.h"
#include "animation/service/end_effector_component.h"
#include "animation/layers/skeletal_constraint_solver_layer.h"
#include "assets/animation_items.h"
#include "behavior/system/behavior_component.h"
#include "entities/animation_input_data_component.h"
#include "tracking/input/input.h"

namespace {

// Two benchmarks share one rig: a running runtime, an entity with the animation and behaviour
// features, and this callback, which reports the same head and hand positions at each call. The
// first benchmark reaches its node through the entity's behaviour component; the second builds a
// solver layer by hand and calls it directly. Both run one evaluation before timing and stop with
// an error if it gave nothing usable.
bool trackedHeadAndHands(kyxAvatar2TrackingState* state, void*) {
  *state = {};
  // The record was just cleared, so whatever is not set below stays zero.
  state->headsetActive = 1;
  state->controllerActive[0] = state->controllerActive[1] = 1;
  // The head is at height 1.6 and both hands 0.5 lower, 0.3 to either side and 0.3 towards
  // negative z; index 0 is the hand at negative x.
  state->headsetTransform = {{0.0f, 1.6f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1}};
  state->controllerTransforms[0] = {{-0.3f, 1.1f, -0.3f}, {0, 0, 0, 1}, {1, 1, 1}};
  state->controllerTransforms[1] = {{0.3f, 1.1f, -0.3f}, {0, 0, 0, 1}, {1, 1, 1}};
  return true;
}

// A running runtime with one entity on the runtime rig, tracked through the host's record.
struct TrackedRigEntity {
  TrackedRigEntity() {
    kyxAvatar2EntityCreateInfo create{};
    create.features = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem;
    kyxAvatar2Entity_Create(&create, &id);
    entity = avatar::Entity::find(id);
    // The shared assets and the entity are put on the same runtime rig before tracking is
    // attached.
    assets->hierarchy = animation::getRtRigHierarchy();
    test_support::resolveRuntimeRig(*entity);
    auto& input = static_cast<input::Input&>(avatarSystem::getContext()->getFacet<input::IInput>());
    input.setBodyTrackingContext(*entity, &record);
    input.update(0.0f);
  }

  // Members are made in declaration order, ahead of the constructor body, so the system exists
  // when the body creates the entity. It is also the last member destroyed.
  bench_support::RunningSystem system;
  kyxAvatar2EntityId id = 0;
  avatar::Entity* entity = nullptr;
  std::shared_ptr<test_support::RigAssets> assets = std::make_shared<test_support::RigAssets>();
  // The first field can be null because the callback ignores its second argument.
  const kyxAvatar2TrackingDataContext record{nullptr, &trackedHeadAndHands, nullptr, nullptr};
};

void BM_TrackerNodeEvaluation(benchmark::State& state) {
  TrackedRigEntity rig;
  auto* component = rig.entity->getComponent<avatar::behavior::system::BehaviorComponent>();
  component->addBehavior(asset::makeBehaviorItem(
      R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "pose", "type": "pose"}],
          "nodes": [{"type": "trackerNode", "name": "t"}], "links": [["t:outputPose", ":pose"]]}]})",
      "kyxAvatar2/default_root", 4242));
  component->setAnimationContext(rig.assets);
  // This untimed update also gives outputPose(0) something to return for the check below.
  component->update(1.0f / 90.0f);
  if (component->outputPose(0) == nullptr) {
    state.SkipWithError("the behaviour gave no pose");
    return;
  }
  for (auto _ : state) {
    component->update(1.0f / 90.0f);
    benchmark::DoNotOptimize(component->outputPose(0));
  }
}
BENCHMARK(BM_TrackerNodeEvaluation);

void BM_ConstraintSolverLayerEvaluation(benchmark::State& state) {
  TrackedRigEntity rig;
  // The tracking pose holds its skeleton weakly.
  const std::shared_ptr<animation::Hierarchy> trackingSkeleton = test_support::avatarSkeleton();
  rig.entity->getComponent<entities::AnimationInputDataComponent>()->bodyTrackingHandle =
      std::make_shared<animation::Pose>(trackingSkeleton);
  math::Transform foot;
  foot.translation = glm::vec4(0.1f, 0.05f, 0.0f, 1.0f);
  rig.entity->getComponent<animation::EndEffectorComponent>()->setTargetTransform(2, foot);
  const std::shared_ptr<animation::Hierarchy> hierarchy = animation::getRtRigHierarchy();
  animation::SkeletalConstraintSolverLayer layer(rig.entity, 200);
  layer.setAssetResolver(rig.assets);
  animation::Pose input(hierarchy);
  animation::Pose output(hierarchy);
  animation::PosePool pool(hierarchy);
  input.resetToDefault();
  // initialized() is read only after this first evaluation, which also stays out of the timing.
  layer.evaluate(nullptr, output, input, pool);
  if (!layer.initialized()) {
    state.SkipWithError("the layer did not initialise");
    return;
  }
  for (auto _ : state) {
    // The output is never fed back as input, so results do not build up from one iteration to the
    // next.
    layer.evaluate(nullptr, output, input, pool);
    benchmark::DoNotOptimize(output.jointTransforms.data());
  }
}
BENCHMARK(BM_ConstraintSolverLayerEvaluation);

}  // namespace
