#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "geometric/box_bvh.h"
#include "geometric/geometric_audio_context.h"
#include "propagation/direct_sound_stage.h"
#include "propagation/propagation_fixtures.h"
#include "propagation/propagation_state.h"
#include "propagation/publish_groups.h"
#include "propagation/quality_scales.h"
#include "propagation/scene_snapshot.h"
#include "tracing/meshed_scene.h"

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

// The update stage (the tracing of full updates) of the 10 x 7 x 3 m box room with 32
// point sources in eight clusters of four, grouped (context flag 0x100) and ungrouped:
// the grouped scene traces 8 virtual sources where the other traces 32. Counter
// grouped_over_ungrouped: the grouped update stage's time over the ungrouped one's.
double updateStageSeconds(bool grouped, int updates) {
  kyxa::testing::MeshedScene room;
  if (!grouped) room.context.currentParameters().flags &= ~0x100u;
  const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
  if (!room.addMesh(shoebox(lo, hi), 0.3f, false)) return 0.0;
  kyxa::testing::MeshedScene::place(room.listener->transform, {9.0f, 3.5f, 1.5f});
  for (int i = 0; i < 32; ++i) {
    const float x = 1.0f + 0.5f * float(i % 4), y = 0.8f + 0.75f * float(i / 4);
    room.addSource({x, y, 1.5f});
  }
  double seconds = 0.0;
  for (int u = 0; u < updates + 2; ++u) {
    room.context.updateScene(0.1, room.scene);
    if (u >= 2) seconds += room.state().traceTime;  // after the groups have settled
  }
  return seconds / updates;
}

void BM_UpdateStageGroupedSources(benchmark::State& bench) {
  double grouped = 0.0, ungrouped = 0.0;
  for (auto _ : bench) {
    grouped += updateStageSeconds(true, 4);
    ungrouped += updateStageSeconds(false, 4);
  }
  bench.counters["grouped_ms"] = 1e3 * grouped / double(bench.iterations());
  bench.counters["ungrouped_ms"] = 1e3 * ungrouped / double(bench.iterations());
  bench.counters["grouped_over_ungrouped"] = ungrouped > 0.0 ? grouped / ungrouped : 0.0;
}
BENCHMARK(BM_UpdateStageGroupedSources)->Iterations(3)->Unit(benchmark::kMillisecond);

// Control-volume lookups of 256 small boxes among N volumes spread over a 200 m
// cube: through the volumes' box hierarchy, and by the scan of every volume's box
// (the anchor). Counter scan_over_hierarchy: the scan's time over the hierarchy's.
void BM_ControlVolumeLookups(benchmark::State& bench) {
  const auto count = std::size_t(bench.range(0));
  std::mt19937 random(5);
  std::uniform_real_distribution<float> place(-100.0f, 100.0f), size(1.0f, 6.0f);
  const auto randomBox = [&](float extent) {
    kyxa::BVH::Box box;
    for (int a = 0; a < 3; ++a) {
      box.minimum[a] = place(random);
      box.maximum[a] = box.minimum[a] + extent * size(random);
    }
    return box;
  };
  kyxa::BoxBVH hierarchy;
  for (std::size_t i = 0; i < count; ++i) hierarchy.boxes.push_back(randomBox(1.0f));
  hierarchy.build();
  std::vector<kyxa::BVH::Box> queries;
  for (int q = 0; q < 256; ++q) queries.push_back(randomBox(0.2f));
  std::vector<std::uint32_t> hits;
  hits.reserve(count);
  double treeSeconds = 0.0, scanSeconds = 0.0;
  std::size_t found = 0;
  for (auto _ : bench) {
    auto start = std::chrono::steady_clock::now();
    for (const kyxa::BVH::Box& query : queries) {
      hits.clear();
      hierarchy.collectBox(query, hits);
      found += hits.size();
    }
    auto middle = std::chrono::steady_clock::now();
    for (const kyxa::BVH::Box& query : queries) {
      hits.clear();
      for (std::uint32_t i = 0; i < hierarchy.boxes.size(); ++i) {
        const kyxa::BVH::Box& b = hierarchy.boxes[i];
        bool meets = true;
        for (int a = 0; a < 3; ++a)
          meets = meets && query.minimum[a] <= b.maximum[a] && b.minimum[a] <= query.maximum[a];
        if (meets) hits.push_back(i);
      }
      found += hits.size();
    }
    auto end = std::chrono::steady_clock::now();
    treeSeconds += std::chrono::duration<double>(middle - start).count();
    scanSeconds += std::chrono::duration<double>(end - middle).count();
  }
  benchmark::DoNotOptimize(found);
  bench.counters["hierarchy_us"] = 1e6 * treeSeconds / double(bench.iterations());
  bench.counters["scan_us"] = 1e6 * scanSeconds / double(bench.iterations());
  bench.counters["scan_over_hierarchy"] = treeSeconds > 0.0 ? scanSeconds / treeSeconds : 0.0;
}
BENCHMARK(BM_ControlVolumeLookups)->Arg(1)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
