#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "initialize_info.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "animation/service/update_component.h"
#include "entities/entity.h"

namespace test_support {

// A host running animated default avatars: the runtime started with the default archive
// of assetFolder and the given task workers, count avatars with their model drawn and
// their default layers made, each playing three clip layers (its wave at three rates);
// the host has every resource on its GPU at once. Shuts the runtime down after.
class AnimatedAvatars {
 public:
  static constexpr float kFrameTime = 1.0f / 90.0f;

  // What each avatar is made with: animation, the default model and packages, legacy face
  // behaviours, primitives and skinning matrices.
  static constexpr std::uint32_t kFeatures =
      kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LoadDefaultModel |
      kyxAvatar2EntityFeature_DefaultAnimationPackages | kyxAvatar2EntityFeature_LegacyFaceBehaviors |
      kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices;

  AnimatedAvatars(const char* assetFolder, int count, std::uint32_t workers, std::uint32_t features = kFeatures) {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(8, {0, 0, -1}, "bench");
    info.assetArchiveFolder = assetFolder;
    info.normalWorkerCount = workers;
    info.resourceCallback = &AnimatedAvatars::onResource;
    info.resourceContext = this;
    withMood_ = (features & kyxAvatar2EntityFeature_LegacyFaceBehaviors) != 0;
    if (kyxAvatar2_Initialize(&info) != kyxAvatar2Result_Success) return;
    started_ = true;
    for (int i = 0; i < count; ++i) {
      kyxAvatar2EntityCreateInfo create{};
      create.features = features;
      create.lodFlags = create.manifestationFlags = create.viewFlags = 1;
      create.subMeshInclusionFlags = 0x7FF;
      kyxAvatar2EntityId id = 0;
      if (kyxAvatar2Entity_Create(&create, &id) != kyxAvatar2Result_Success) return;
      ids_.push_back(id);
    }
    // Frames until every avatar has its model drawn and its default layers made; the
    // host has every resource on its GPU at once.
    for (int frame = 0; frame < 2000 && !allReady(); ++frame) {
      kyxAvatar2_Update(kFrameTime);
      std::vector<kyxAvatar2ResourceId> loaded;
      {
        const std::lock_guard<std::mutex> lock(resourcesLock_);
        loaded.swap(resources_);
      }
      for (kyxAvatar2ResourceId resource : loaded) kyxAvatar2Asset_ResourceReadyToRender(resource);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!allReady()) return;
    // The default avatar's own moving clip, at three rates.
    const float rates[] = {1.0f, 0.7f, 1.3f};
    for (kyxAvatar2EntityId id : ids_) {
      for (int c = 0; c < 3; ++c) {
        kyxAvatar2AnimationLayerHandle layer = 0;
        if (kyxAvatar2Animation_ClipLayerCreate(id, 10 + c, &layer) != kyxAvatar2Result_Success ||
            kyxAvatar2Animation_ClipLayerSetClipByName(layer, "wave") != kyxAvatar2Result_Success ||
            kyxAvatar2Animation_ClipLayerSetRate(layer, rates[c]) != kyxAvatar2Result_Success ||
            kyxAvatar2Animation_SetLayerWeight(layer, c == 0 ? 1.0f : 0.5f) != kyxAvatar2Result_Success) {
          return;
        }
      }
    }
    ready_ = true;
  }
  ~AnimatedAvatars() {
    if (!started_) return;
    for (kyxAvatar2EntityId id : ids_) kyxAvatar2Entity_Destroy(id);
    kyxAvatar2_Shutdown();
  }
  AnimatedAvatars(const AnimatedAvatars&) = delete;
  AnimatedAvatars& operator=(const AnimatedAvatars&) = delete;

  bool ready() const { return ready_; }
  const std::vector<kyxAvatar2EntityId>& ids() const { return ids_; }
  // The frame: the update, then each avatar's render state and visible primitives.
  std::uint32_t frame() {
    kyxAvatar2_Update(kFrameTime);
    std::uint32_t primitives = 0;
    for (kyxAvatar2EntityId id : ids_) {
      kyxAvatar2RenderState state{};
      if (kyxAvatar2Render_QueryRenderState(id, &state) == kyxAvatar2Result_Success) primitives += state.primitiveCount;
    }
    return primitives;
  }

 private:
  static void onResource(const kyxAvatar2ResourceNotice* notice, void* context) {
    auto& self = *static_cast<AnimatedAvatars*>(context);
    if (notice->status != 1) return;
    const std::lock_guard<std::mutex> lock(self.resourcesLock_);
    self.resources_.push_back(notice->resourceId);
  }
  bool allReady() const {
    for (kyxAvatar2EntityId id : ids_) {
      avatar::Entity* entity = avatar::Entity::find(id);
      auto* update = entity != nullptr ? entity->getComponent<animation::UpdateComponent>() : nullptr;
      kyxAvatar2RenderState state{};
      const bool layersMade = update != nullptr && (update->getMoodLayer() || !withMood_);
      if (!layersMade ||
          kyxAvatar2Render_QueryRenderState(id, &state) != kyxAvatar2Result_Success || state.primitiveCount == 0) {
        return false;
      }
    }
    return true;
  }

  bool withMood_ = true;  // the default layers end with the mood layer
  bool started_ = false;
  bool ready_ = false;
  std::vector<kyxAvatar2EntityId> ids_;
  std::mutex resourcesLock_;
  std::vector<kyxAvatar2ResourceId> resources_;
};

}  // namespace test_support
