// The render update of skinned avatars: one 100-joint, 5-primitive avatar (transform
// pass, skinning matrices, primitive states and morph weights), and 64 of them in one
// frame of the render service.
#include <benchmark/benchmark.h>

#include <vector>

// The entity headers come before the glTF headers (see the render component's sources).
#include "entities/entity.h"

#include "animation/pose.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "logger/logger.h"
#include "core/math/quaternion.h"
#include "assets/asset_id_source.h"
#include "entities/animation_output_data_component.h"
#include "entities/render/render_component.h"
#include "entities/render/render.h"
#include "../tests/entities/render/skinned_avatar.h"

namespace {

constexpr std::uint32_t kJoints = 100;
constexpr std::uint32_t kPrimitives = 5;

// The runtime started with entities holding the avatar, posed and animated a little
// every frame.
class RenderedAvatars {
 public:
  explicit RenderedAvatars(int count) {
    kyxAvatar2InitializeInfo info{};
    info.clientVersion = "bench";
    info.platform = kyxAvatar2Platform_Pc;
    info.clientRightAxis = {0, 1, 0};
    info.clientUpAxis = {0, 0, 1};
    info.clientForwardAxis = {1, 0, 0};
    ok_ = kyxAvatar2_Initialize(&info) == kyxAvatar2Result_Success;
    logger::setThreshold(logger::Level::Error);
    for (int i = 0; ok_ && i < count; ++i) {
      kyxAvatar2EntityCreateInfo create{};
      create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices;
      create.lodFlags = create.manifestationFlags = create.viewFlags = 0x1F;
      kyxAvatar2EntityId id = 0;
      ok_ = kyxAvatar2Entity_Create(&create, &id) == kyxAvatar2Result_Success;
      avatar::Entity* entity = ok_ ? avatar::Entity::find(id) : nullptr;
      if (entity == nullptr) break;
      entity->addLoadedCollection(render_test::loadAvatar(avatar_, ids_), 0);
      animation::Pose& pose = entity->getComponent<entities::AnimationOutputDataComponent>()->pose;
      pose = animation::Pose(avatar_.skeleton);
      pose.jointTransforms = render_test::bentPose(avatar_, 0.1f);
      pose.floatValues = {0.5f};
      auto* component = entity->getComponent<avatar::render::Component>();
      component->onHierarchyChanged();
      components_.push_back(component);
      poses_.push_back(&pose);
    }
  }
  ~RenderedAvatars() { kyxAvatar2_Shutdown(); }

  bool ok() const { return ok_ && !components_.empty(); }
  // A new pose for every avatar, as the animation update would leave it.
  void animate(int frame) {
    const glm::quat turn = math::quatFromEuler(0.0f, 0.0f, 0.001f * static_cast<float>(frame % 100));
    for (animation::Pose* pose : poses_) pose->jointTransforms[1].rotation = turn;
  }
  avatar::render::Component& first() { return *components_.front(); }
  avatar::render::Render& service() {
    return static_cast<avatar::render::Render&>(avatarSystem::getContext()->getFacet<avatar::render::IRender>());
  }

 private:
  render_test::SkinnedAvatar avatar_ = render_test::makeSkinnedAvatar(kJoints, kPrimitives);
  asset::AssetIdCounter ids_;
  std::vector<avatar::render::Component*> components_;
  std::vector<animation::Pose*> poses_;
  bool ok_ = false;
};

// Animates and updates count avatars every iteration: the first alone through its
// component, or all of them through the render service.
void renderUpdate(benchmark::State& state, int count) {
  RenderedAvatars avatars(count);
  if (!avatars.ok()) {
    state.SkipWithError("the runtime did not start");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    avatars.animate(++frame);
    if (count == 1) {
      avatars.first().update();
    } else {
      avatars.service().update(0.016f);
    }
    benchmark::DoNotOptimize(avatars.first().renderState());
  }
}

void BM_RenderUpdateOneAvatar(benchmark::State& state) { renderUpdate(state, 1); }
BENCHMARK(BM_RenderUpdateOneAvatar)->Unit(benchmark::kMicrosecond);

void BM_RenderUpdate64Avatars(benchmark::State& state) { renderUpdate(state, 64); }
BENCHMARK(BM_RenderUpdate64Avatars)->Unit(benchmark::kMicrosecond);

}  // namespace
