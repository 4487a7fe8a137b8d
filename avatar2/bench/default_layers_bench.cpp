// A full entity update of the default avatar with the layers the update component makes
// for it (retarget, constraint solver, hand, face with mood and visemes, procedural
// joints). Budget: under 50 us, beside the three-clip-layer stack.
#include <benchmark/benchmark.h>

#include "animation/Hierarchy.h"
#include "animation/layers/LayerStack.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "../tests/support/initialize_info.h"
#include "sdk/animation/UpdateComponent.h"
#include "sdk/entity/Entity.h"

namespace {

void BM_EntityUpdateDefaultLayers(benchmark::State& state) {
  kyxAvatar2InitializeInfo info = test_support::initializeInfo(8, {0, 0, -1}, "bench");
  info.assetArchiveFolder = KYX_ASSET_FOLDER;
  if (kyxAvatar2_Initialize(&info) != kyxAvatar2Result_Success) {
    state.SkipWithError("start-up failed");
    return;
  }
  kyxAvatar2EntityCreateInfo create{};
  create.features = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LegacyFaceBehaviors |
                    kyxAvatar2EntityFeature_DefaultAnimationPackages;
  kyxAvatar2EntityId id = 0;
  kyxAvatar2Entity_Create(&create, &id);
  animation::UpdateComponent* update = nullptr;
  for (int frame = 0; frame < 300 && !(update != nullptr && update->getMoodLayer()); ++frame) {
    while (kyxAvatar2_RunTask() == kyxAvatar2Result_Success) {
    }
    kyxAvatar2_Update(1.0f / 90.0f);
    avatar::Entity* entity = avatar::Entity::find(id);
    update = entity != nullptr ? entity->getComponent<animation::UpdateComponent>() : nullptr;
  }
  if (update == nullptr || !update->getMoodLayer()) {
    state.SkipWithError("the default layers were not made");
  } else {
    for (auto _ : state) update->updateAnimation(1.0f / 90.0f);
    state.counters["joints"] = static_cast<double>(update->layerStack()->hierarchy()->getJointCount());
    state.counters["layers"] = static_cast<double>(update->layerStack()->layers().layers().size());
  }
  kyxAvatar2Entity_Destroy(id);
  kyxAvatar2_Shutdown();
}
BENCHMARK(BM_EntityUpdateDefaultLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
