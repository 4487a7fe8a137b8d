// Candidate diffraction edges of a 100k-triangle mesh (regions, border chains,
// filter, exposure test, split, join), the region placement of the two-room
// scene and the update stage's lookup of a listener's groups in a set, each on the
// calling thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "geometric/diffraction_edges.h"
#include "mesh_simplification/chains/diffraction_chains.h"
#include "mesh_simplification/mesh_preparation.h"
#include "mesh_simplification/regions/point_pair_path_cache.h"
#include "mesh_simplification/regions/region_placement.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_sets.h"
#include "propagation/scene_ir/scene_ir_stage.h"
#include "propagation/source_group.h"
#include "scene_ir/lookup_set.h"
#include "support/test_geometry.h"

namespace {

// 70 closed boxes of 11 x 11 quads a face standing on a grid: 101,640 triangles.
const TestMesh& boxField() {
  static const TestMesh mesh = [] {
    TestMesh out;
    for (int i = 0; i < 70; ++i) {
      const float x = float(i % 10) * 3.0f, z = float(i / 10) * 3.0f;
      const float lo[3] = {x, 0, z}, hi[3] = {x + 2, 1.0f + 0.1f * float(i % 7), z + 2};
      out.append(closedBox(lo, hi, 11));
    }
    return out;
  }();
  return mesh;
}

void chainPreparation(benchmark::State& state) {
  const TestMesh& input = boxField();
  kyxa::math::EditableMesh mesh;
  kyxa::math::buildCleanMesh(input.positions.data(), input.vertexCount(), input.triangles.data(),
                             input.triangleCount(), nullptr, 1e-5f, nullptr, mesh);
  const auto settings = kyxa::math::uploadChainSettings(1, 10, 0.1f, true, nullptr);
  std::uint32_t chains = 0;
  for (auto _ : state) {
    kyxa::math::EdgeChainList out;
    kyxa::math::buildDiffractionChains(mesh, settings, out);
    chains = out.size();
  }
  state.counters["triangles"] = double(input.triangleCount());
  state.counters["chains"] = double(chains);
}
BENCHMARK(chainPreparation)->Unit(benchmark::kMillisecond);

void twoRoomPlacement(benchmark::State& state) {
  const TestMesh rooms = twoRoomsWithDoor();
  kyxa::TriangleQuery query;
  query.build(rooms.positions.data(), rooms.vertexCount(), rooms.triangles.data(), rooms.triangleCount());
  kyxAudioSceneIRParameters parameters{};
  parameters.flags = 10;
  parameters.minRegionSize = 1.0f;
  parameters.maxRegionSize = 10.0f;
  parameters.probeHeight = 1.5f;
  parameters.maxFloorDistance = 3.0f;
  parameters.gravity[1] = -1.0f;
  const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  const auto settings = kyxa::math::placementSettings(parameters, 1.0f, identity, nullptr);
  const kyxa::math::SceneGeometry scene = kyxa::math::sceneGeometryOf(query.tree);
  std::size_t regions = 0;
  for (auto _ : state) {
    kyxa::math::MapRegionGraph graph;
    kyxa::math::placeRegions(settings, scene, nullptr, 0, graph);
    regions = graph.regions.size();
  }
  state.counters["regions"] = double(regions);
}
BENCHMARK(twoRoomPlacement)->Unit(benchmark::kMillisecond);

// One listener and 8 groups over a 500-point set (10 x 5 x 10 cells), the chains
// between their points cached by the first update: within 1 ms, a fiftieth of the
// update budget.
void sceneIRLookup(benchmark::State& state) {
  kyxa::SceneIR set;
  makeLookupSet(set, 10, 5, 10);
  kyxa::PropagationSnapshot snapshot;
  std::vector<kyxa::SourceGroup> groups(8);
  snapshot.listeners.resize(1);
  snapshot.virtualSources.resize(groups.size());
  auto place = [](kyxa::PointEntry& entry, float x, float z) {
    const float lo[4] = {x - 0.2f, 1.3f, z - 0.2f, 0}, hi[4] = {x + 0.2f, 1.7f, z + 0.2f, 0};
    std::copy_n(lo, 4, entry.boundsMin);
    std::copy_n(hi, 4, entry.boundsMax);
    entry.flags = 8;
  };
  place(snapshot.listeners[0], 1.5f, 1.5f);
  snapshot.listeners[0].virtualSourceCount = std::uint32_t(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    place(snapshot.virtualSources[g], 2.5f + float(g), 8.5f - float(g % 3) * 2);
    snapshot.activeGroups.push_back(&groups[g]);
  }
  kyxa::SceneIRSets sets;
  sets.update = {&set};
  kyxa::PointPairPathCache cache;
  kyxa::SceneIRScratch scratch;
  kyxa::SceneIRQuerySettings settings;
  settings.flags = 0x2 | 0x80;
  kyxa::traceSceneIRs(sets, snapshot, cache, settings, 0.05f, scratch);  // warms the chain cache
  for (auto _ : state) kyxa::traceSceneIRs(sets, snapshot, cache, settings, 0.05f, scratch);
  state.counters["points"] = double(set.points.size());
  state.counters["cached chains"] = double(cache.size());
}
BENCHMARK(sceneIRLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
