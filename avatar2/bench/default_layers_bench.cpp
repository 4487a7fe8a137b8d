// A full entity update of the default avatar with the layers the update component makes
// for it (retarget, constraint solver, hand, face with mood and visemes, procedural
// joints). Budget: under 50 us, beside the three-clip-layer stack.
#include <benchmark/benchmark.h>

#include "animation/Hierarchy.h"
#include "animation/layers/LayerStack.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "running_system.h"
#include "sdk/animation/UpdateComponent.h"
#include "sdk/entity/Entity.h"
#include "built_paths.h"

namespace {

void BM_EntityUpdateDefaultLayers(benchmark::State& state) {
  const bench_support::DefaultAvatar avatar(testkit::builtPath(KYX_ASSET_FOLDER));
  animation::UpdateComponent* update = avatar.update();
  if (update == nullptr) {
    state.SkipWithError("the default layers were not made");
    return;
  }
  for (auto _ : state) update->updateAnimation(1.0f / 90.0f);
  state.counters["joints"] = static_cast<double>(update->layerStack()->hierarchy()->getJointCount());
  state.counters["layers"] = static_cast<double>(update->layerStack()->layers().layers().size());
}
BENCHMARK(BM_EntityUpdateDefaultLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
