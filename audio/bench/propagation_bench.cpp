#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "geometric/geometric_audio_context.h"
#include "propagation/direct_sound_stage.h"
#include "propagation/propagation_fixtures.h"
#include "propagation/propagation_state.h"
#include "propagation/publish_groups.h"
#include "propagation/quality_scales.h"
#include "propagation/scene_snapshot.h"

namespace {

// One full publish (snapshot, room rays, groups, budgets, direct sound) per
// iteration for one listener and N point sources spread over a shoebox; the
// publish quality scale adapts to the 0.5 ms budget as the engine's does.
void BM_PublishStage(benchmark::State& bench) {
  const auto count = std::size_t(bench.range(0));
  kyxa::GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxAudioListener_* listener = context.createListener(nullptr);
  scene->listeners.push_back(listener);
  for (std::size_t i = 0; i < count; ++i) {
    kyxAudioSource2_* source = context.createSource(nullptr);
    source->transform.columns[3][0] = 2.0f + float(i % 8) * 2.0f;
    source->transform.columns[3][1] = -4.0f + float(i / 8) * 1.0f;
    scene->sources.push_back(source);
  }
  context.appliedParameters() = context.currentParameters();
  kyxa::PropagationState state;
  BoxCaster caster;
  caster.boxes.push_back({{-10, -10, -5}, {30, 10, 5}, {0, 0, 0, 0}});
  caster.install(state.publish);
  kyxa::PublishGroupSettings settings;
  kyxa::DirectSoundSettings direct;
  direct.responseLength = 50.0f;
  kyxa::Random random(11);
  std::vector<kyxa::GroupPriority> priorities;
  const float budget = context.appliedParameters().syncBudget;
  for (auto _ : bench) {
    const auto start = std::chrono::steady_clock::now();
    kyxa::snapshotScene(context, *scene, state, true);
    kyxa::publishSourceGroups(state, settings, random, 0.03f, 0.03f, true, priorities);
    kyxa::publishGroupResponses(state, direct, 0.03f, true);
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    state.publishScale = kyxa::adaptQualityScale(true, state.publishScale, budget, seconds);
    state.publishTime = seconds;
  }
  bench.counters["publish_scale"] = state.publishScale;
  bench.counters["groups"] = double(state.liveGroups);
  for (kyxAudioSource2_* source : scene->sources) context.destroySource(source);
  context.destroyListener(listener);
}
BENCHMARK(BM_PublishStage)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
