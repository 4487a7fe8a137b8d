// One step and evaluation of the face layer with all its children on the default avatar,
// face and eye poses provided (budget: under 30 us per entity), and of the composite
// three-point IK layer on a humanoid (budget: under 20 us).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "anchor_timing.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/ik/ik_joint_indices.h"
#include "animation/ik/ik_layers.h"
#include "animation/layers/layer_stack.h"
#include "ik_test_rig.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "core/system_state.h"
#include "running_system.h"
#include "animation/ik/composite3_point_ik_layer.h"
#include "animation/layers/face_layer.h"
#include "animation/service/update_component.h"
#include "entities/animation_input_data_component.h"
#include "entities/entity.h"
#include "tracking/input/input.h"
#include "tracking/input/pose_provider_component.h"
#include "built_paths.h"

namespace {

bool facePose(kyxAvatar2FacePose* pose, void*) {
  for (int i = 0; i < kyxAvatar2FaceExpressionCount; ++i) pose->expressionWeights[i] = 0.01f * static_cast<float>(i);
  return true;
}
bool eyePoses(kyxAvatar2EyePose* pose, void*) {
  *pose = {};
  for (auto& eye : pose->eyes) {
    eye.isValid = 1;
    eye.orientation = {0.0f, 0.05f, 0.0f, 0.99875f};
  }
  pose->eyes[0].position.x = -0.031f;
  pose->eyes[1].position.x = 0.031f;
  return true;
}

std::shared_ptr<animation::FaceLayer> faceLayerOf(const animation::UpdateComponent& update) {
  for (const auto& layer : update.layerStack()->layers().layers())
    if (auto face = std::dynamic_pointer_cast<animation::FaceLayer>(layer)) return face;
  return nullptr;
}

void BM_FaceLayerWithTrackedFaceAndEyes(benchmark::State& state) {
  const bench_support::DefaultAvatar avatar(testkit::builtPath(KYX_ASSET_FOLDER));
  const std::shared_ptr<animation::FaceLayer> face = avatar.update() != nullptr ? faceLayerOf(*avatar.update()) : nullptr;
  if (!face) {
    state.SkipWithError("the default face layer was not made");
    return;
  }
  auto& input = static_cast<input::Input&>(avatarSystem::getContext()->getFacet<input::IInput>());
  avatar::Entity& entity = *avatar::Entity::find(avatar.id());
  const kyxAvatar2FacePoseProvider_ faceRecord{nullptr, &facePose};
  const kyxAvatar2EyePoseProvider_ eyeRecord{nullptr, &eyePoses};
  input.componentOf<input::FacePoseComponent>(entity).setProvider(&faceRecord);
  input.componentOf<input::EyePoseComponent>(entity).setProvider(&eyeRecord);
  input.update(0.0f);
  const std::shared_ptr<const animation::Hierarchy> hierarchy = avatar.update()->layerStack()->hierarchy();
  animation::PosePool pool(hierarchy);
  animation::Pose in(hierarchy), out(hierarchy);
  in.resetToDefault();
  const std::size_t children = face->children.layers().size();
  const auto layer = [&] {
    face->step(1.0f / 90.0f);
    face->evaluate(nullptr, out, in, pool);
    benchmark::DoNotOptimize(out.floatValues.data());
  };
  if (state.range(0) == 0) {
    for (auto _ : state) layer();
  } else {
    // The plain floor of a face's blend: the input copied out, then every child's
    // weight blended over all of the pose's float values.
    animation::Pose plain(hierarchy);
    avatar_bench::timeAgainstAnchor(state, layer, [&] {
      plain.copyFrom(in);
      std::vector<float>& values = plain.floatValues;
      for (std::size_t child = 0; child < children; ++child) {
        const float weight = 1.0f / static_cast<float>(child + 2);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] += weight * (in.floatValues[i] - values[i]);
      }
      benchmark::DoNotOptimize(plain.floatValues.data());
    });
  }
  state.counters["children"] = static_cast<double>(children);
  input.componentOf<input::FacePoseComponent>(entity).setProvider(nullptr);
  input.componentOf<input::EyePoseComponent>(entity).setProvider(nullptr);
}
// anchored:1 times it against its plain floor in the same iterations ("ratio").
BENCHMARK(BM_FaceLayerWithTrackedFaceAndEyes)->ArgName("anchored")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CompositeThreePointIkLayer(benchmark::State& state) {
  bench_support::RunningSystem system;
  if (!system.started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  const std::shared_ptr<animation::Hierarchy> rig = animation_test::ikRig();
  animation::IkJointIndices joints;
  joints.resolve(*rig);
  animation_internal::Composite3PointIkLayer layer(nullptr, 0, rig, joints);
  math::Transform head, left, right;
  head.translation = glm::vec4(0.0f, 1.6f, 0.1f, 1.0f);
  left.translation = glm::vec4(0.3f, 1.1f, 0.3f, 1.0f);
  right.translation = glm::vec4(-0.3f, 1.1f, 0.3f, 1.0f);
  for (const auto& child : layer.children())
    static_cast<animation::IkLayer&>(*child).setTargets(head, left, right);
  animation::PosePool pool(rig);
  animation::Pose in(rig), out(rig);
  in.resetToDefault();
  const auto solve = [&] {
    layer.step(1.0f / 90.0f);
    layer.evaluate(nullptr, out, in, pool);
    benchmark::DoNotOptimize(out.jointTransforms.data());
  };
  if (state.range(0) == 0) {
    for (auto _ : state) solve();
    return;
  }
  // The plain floor of a solve over the pose: the input copied out, taken to character
  // space, where the targets are, and back.
  animation::Pose plain(rig);
  avatar_bench::timeAgainstAnchor(state, solve, [&] {
    plain.copyFrom(in);
    plain.convertToSpace(animation::PoseSpace::Character);
    plain.convertToSpace(animation::PoseSpace::Local);
    benchmark::DoNotOptimize(plain.jointTransforms.data());
  });
}
// anchored:1 times it against its plain floor in the same iterations ("ratio").
BENCHMARK(BM_CompositeThreePointIkLayer)->ArgName("anchored")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
