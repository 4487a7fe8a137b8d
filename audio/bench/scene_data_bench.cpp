// The geometric engine's scene data. "points_by_box" against "linear_box_scan":
// finding the regions of a 10 000-point scene impulse-response set that overlap a
// small box, through the set's hierarchy and by testing every region box (goal:
// at least 20 times faster). "read_set" against "copy_set_bytes": loading that set
// from memory and copying its file's bytes. "graph_build/<threads>": the
// diffraction graph of about 1000 edges on 1, 2 and 4 threads.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "geometric/scene_ir_file.h"
#include "geometric/serializer.h"
#include "geometric_data/diffraction_fixtures.h"

namespace {

constexpr int kSide = 22;  // 22^3 = 10 648 regions, about 10 000

// Regions of unit cells on a grid, each linked to its neighbour along x, with
// 4 bands and order-1 data.
const kyxa::SceneIR& gridSet() {
  static kyxa::SceneIR set;
  // Built on the first call only; later benchmarks get the same set back.
  if (!set.points.empty()) return set;
  for (int x = 0; x < kSide; ++x)
    for (int y = 0; y < kSide; ++y)
      for (int z = 0; z < kSide; ++z) {
        kyxa::SceneIR::Point p{};
        const float lo[3] = {float(x), float(y), float(z)};
        for (int a = 0; a < 3; ++a) {
          // Each region is 0.9 wide inside its unit cell, which leaves gaps of 0.1 and keeps
          // neighbouring regions from overlapping.
          p.minimum[a] = lo[a] + 0.05f;
          p.maximum[a] = lo[a] + 0.95f;
          p.centre[a] = lo[a] + 0.5f;
        }
        // Read before the link is pushed, so it is the index of this point's own single link.
        p.firstNeighbour = std::uint32_t(set.links.size());
        p.neighbourCount = 1;
        // Links to the next point in insertion order, where z runs fastest: point 21 at (0, 0, 21)
        // links to point 22 at (0, 1, 0). The modulo sends the last point, 10647, back to 0 so
        // that every link stays in range.
        set.links.push_back(std::uint32_t(set.points.size() + 1) % (kSide * kSide * kSide));
        set.points.push_back(p);
      }
  // Band centres two octaves apart: 125, 500, 2000 and 8000 Hz.
  for (int b = 0; b < 4; ++b) set.bands.push_back({125.0f * float(1 << (2 * b)), 0.0f});
  kyxa::FrequencyBands::computeEdges(set.bands);
  set.order = 1;
  set.directionCount = 6;
  set.rangeSets.assign(1, {});
  set.pairDescriptors.assign(set.links.size(), 0);
  // One row per link. The row size is asked for only after bands, order, directions and range sets
  // are in place. The payload is a constant, as the benchmarks care about its size and not its
  // content.
  set.pairData.assign(set.links.size() * set.pairRowBytes(), 7);
  // Has to follow the last push_back, so that the hierarchy covers every region.
  set.rebuildPointHierarchy();
  set.status = kyxa::SceneIR::kPlaced | kyxa::SceneIR::kSimulated;
  return set;
}

std::vector<kyxa::BVH::Box> queryBoxes() {
  std::mt19937 random(7);
  // The upper limit of 21 keeps queries inside the grid. A 0.3 box is wider than the 0.1 gaps and
  // narrower than a region, so it meets one or two regions per axis, between 1 and 8 in all.
  std::uniform_real_distribution<float> at(0.0f, float(kSide) - 1.0f);
  std::vector<kyxa::BVH::Box> boxes(256);
  for (auto& box : boxes)
    for (int a = 0; a < 3; ++a) {
      box.minimum[a] = at(random);
      box.maximum[a] = box.minimum[a] + 0.3f;
    }
  return boxes;
}

// Runs every query box through find(box, found) per iteration.
template <class Find>
void queryAll(benchmark::State& state, Find find) {
  // Boxes come from a fixed seed and are made before timing starts, so both searches answer the
  // same queries.
  const auto boxes = queryBoxes();
  std::vector<std::uint32_t> found;
  for (auto _ : state) {
    for (const auto& box : boxes) {
      // Clearing keeps the capacity, so allocation soon drops out of the measured time.
      found.clear();
      find(box, found);
      benchmark::DoNotOptimize(found.data());
    }
  }
  // Items are query boxes, 256 per iteration.
  state.SetItemsProcessed(std::int64_t(state.iterations() * boxes.size()));
}

void pointsByBox(benchmark::State& state) {
  const kyxa::SceneIR& set = gridSet();
  queryAll(state, [&](const kyxa::BVH::Box& box, std::vector<std::uint32_t>& found) {
    set.findPointsByBox(box, found);
  });
}

void linearBoxScan(benchmark::State& state) {
  const kyxa::SceneIR& set = gridSet();
  queryAll(state, [&](const kyxa::BVH::Box& box, std::vector<std::uint32_t>& found) {
    for (std::uint32_t i = 0; i < set.regionBoxes.size(); ++i) {
      const auto& r = set.regionBoxes[i];
      bool overlap = true;
      // Strict comparisons, so boxes that only touch at a face don't overlap.
      for (int a = 0; a < 3; ++a) overlap = overlap && r.minimum[a] < box.maximum[a] && box.minimum[a] < r.maximum[a];
      if (overlap) found.push_back(i);
    }
  });
}

std::vector<std::uint8_t> setBytes() {
  std::vector<std::uint8_t> bytes;
  // Serializes into memory: the callback appends each chunk to the vector passed as user pointer
  // and returns n to report all of it as taken. The lambda captures nothing, which lets it convert
  // to a plain function pointer.
  kyxAudioSerializer sink{nullptr,
                          [](void* user, const void* data, std::uint64_t n) -> std::uint64_t {
                            auto& out = *static_cast<std::vector<std::uint8_t>*>(user);
                            const auto* p = static_cast<const std::uint8_t*>(data);
                            out.insert(out.end(), p, p + n);
                            return n;
                          },
                          nullptr, &bytes};
  kyxa::writeSceneIR(gridSet(), sink);
  return bytes;
}

void readSet(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = setBytes();
  kyxa::SceneIR set;
  for (auto _ : state) {
    // A fresh stream per iteration, so that each read starts at the first byte.
    kyxa::MemoryStream stream{bytes.data(), bytes.size(), 0};
    if (!kyxa::readSceneIR(set, kyxa::memorySerializer(stream))) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}

void copySetBytes(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = setBytes();
  std::vector<std::uint8_t> copy(bytes.size());
  for (auto _ : state) {
    // Moves as many bytes as readSet loads, so the two byte rates compare directly.
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}

void graphBuild(benchmark::State& state) {
  // Static, so the three thread counts share one scene and its construction is never timed.
  static EdgeScene scene = boxGrid(16);  // 1024 edges
  // Declared before the graph, so it is destroyed after it and the graph's pool pointer stays
  // valid. With one thread it is neither started nor handed to the graph.
  kyxa::ThreadPool pool("KYXA MeshWorker");
  const std::uint64_t threads = std::uint64_t(state.range(0));
  kyxa::DiffractionGraph graph = denseGraph();
  if (threads > 1) {
    pool.setThreadCount(threads, true);
    pool.start();
    graph.pool = &pool;
  }
  std::vector<std::uint32_t> neighbours;
  for (auto _ : state) {
    // build() takes the edges by non-const reference, so each iteration gives it a new copy and
    // starts from the same input. The copy is part of the measured time.
    std::vector<kyxa::DiffractionEdge> edges = scene.edges;
    graph.build(scene.tracer.tree, scene.edgeQuery.tree, edges, neighbours);
    benchmark::DoNotOptimize(neighbours.data());
  }
  state.counters["edges"] = double(scene.edges.size());
}

}  // namespace

BENCHMARK(pointsByBox)->Name("points_by_box");
BENCHMARK(linearBoxScan)->Name("linear_box_scan");
BENCHMARK(readSet)->Name("read_set");
BENCHMARK(copySetBytes)->Name("copy_set_bytes");
// Wall time, since CPU time of the calling thread would miss the work done on the pool.
BENCHMARK(graphBuild)->Name("graph_build")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
