// A full entity update of the default avatar with the layers the update component makes
// for it (retarget, constraint solver, hand, face with mood and visemes, procedural
// joints). Budget: under 50 us, beside the three-clip-layer stack; and the same update
// against the plain arithmetic of one layer's blend and character space on the avatar's
// skeleton in the same iterations ("ratio").
#include <benchmark/benchmark.h>

#include <cmath>

#include "anchor_timing.h"
#include "animation/hierarchy.h"
#include "animation/layers/layer_stack.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "plain_avatar_arithmetic.h"
#include "running_system.h"
#include "animation/service/update_component.h"
#include "entities/entity.h"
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

void BM_EntityUpdateDefaultLayersAgainstPlainLoop(benchmark::State& state) {
  const bench_support::DefaultAvatar avatar(testkit::builtPath(KYX_ASSET_FOLDER));
  animation::UpdateComponent* update = avatar.update();
  if (update == nullptr) {
    state.SkipWithError("the default layers were not made");
    return;
  }
  bench_support::PlainAvatarArithmetic plain(update->layerStack()->hierarchy()->parents, 0);
  float phase = 0.0f;
  avatar_bench::timeAgainstAnchor(
      state, [&] { update->updateAnimation(1.0f / 90.0f); },
      [&] {
        phase = std::fmod(phase + 0.01f, 1.0f);
        plain.animate(phase);
        benchmark::DoNotOptimize(plain.pose());
      });
}
BENCHMARK(BM_EntityUpdateDefaultLayersAgainstPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
