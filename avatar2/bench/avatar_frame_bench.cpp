// One whole frame of animated default avatars as a host runs it: kyxAvatar2_Update with
// the task workers, each avatar playing three clip layers (its wave at three rates) over
// its default layers, with its render state (primitives and skinning matrices), then the
// host reading every avatar's render state. Targets for 64 avatars: under 1 ms on 8 cores
// (7 task workers beside the host's thread), under 3 ms on 2 (1 worker). Arguments:
// avatars, task workers; wall time. The counter allocations_per_frame counts the blocks
// the runtime's allocator (every global new of the library, on every thread) handed out
// during the frames (the target after warm-up: none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "../tests/support/initialize_info.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "memory/allocator.h"
#include "sdk/animation/UpdateComponent.h"
#include "sdk/entity/Entity.h"
#include "built_paths.h"

namespace {

constexpr float kFrameTime = 1.0f / 90.0f;

class AnimatedAvatars {
 public:
  AnimatedAvatars(int count, std::uint32_t workers) {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(8, {0, 0, -1}, "bench");
    info.assetArchiveFolder = testkit::builtPath(KYX_ASSET_FOLDER);
    info.normalWorkerCount = workers;
    info.resourceCallback = &AnimatedAvatars::onResource;
    info.resourceContext = this;
    if (kyxAvatar2_Initialize(&info) != kyxAvatar2Result_Success) return;
    started_ = true;
    for (int i = 0; i < count; ++i) {
      kyxAvatar2EntityCreateInfo create{};
      create.features = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LoadDefaultModel |
                        kyxAvatar2EntityFeature_DefaultAnimationPackages |
                        kyxAvatar2EntityFeature_LegacyFaceBehaviors | kyxAvatar2EntityFeature_Rendering_Prims |
                        kyxAvatar2EntityFeature_Rendering_SkinningMatrices;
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
      if (update == nullptr || !update->getMoodLayer() ||
          kyxAvatar2Render_QueryRenderState(id, &state) != kyxAvatar2Result_Success || state.primitiveCount == 0) {
        return false;
      }
    }
    return true;
  }

  bool started_ = false;
  bool ready_ = false;
  std::vector<kyxAvatar2EntityId> ids_;
  std::mutex resourcesLock_;
  std::vector<kyxAvatar2ResourceId> resources_;
};

void BM_FrameOfAnimatedDefaultAvatars(benchmark::State& state) {
  AnimatedAvatars avatars(static_cast<int>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
  if (!avatars.ready()) {
    state.SkipWithError("the avatars did not load, or their clip layers were not made");
    return;
  }
  std::uint32_t primitives = 0;
  mem::MemoryStats before;
  mem::queryStats(before);
  for (auto _ : state) primitives = avatars.frame();
  mem::MemoryStats after;
  mem::queryStats(after);
  const std::uint64_t allocations = after.totalBlocks - before.totalBlocks;
  state.counters["avatars"] = static_cast<double>(state.range(0));
  state.counters["primitives"] = static_cast<double>(primitives);
  state.counters["allocations_per_frame"] =
      state.iterations() > 0 ? static_cast<double>(allocations) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_FrameOfAnimatedDefaultAvatars)
    ->ArgNames({"avatars", "workers"})
    ->ArgsProduct({{1, 8, 16, 32, 64}, {7}})
    ->Args({64, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
