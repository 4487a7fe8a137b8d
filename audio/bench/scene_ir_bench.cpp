// Candidate diffraction edges of a 100k-triangle mesh (regions, border chains,
// filter, exposure test, split, join) and the region placement of the two-room
// scene, each on the calling thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "geometric/diffraction_edges.h"
#include "mesh_simplification/chains/diffraction_chains.h"
#include "mesh_simplification/mesh_preparation.h"
#include "mesh_simplification/regions/region_placement.h"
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

}  // namespace
