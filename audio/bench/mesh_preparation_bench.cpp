// Preparation of a 100k-triangle sphere (weld, clean-up, stitch, collapse,
// write-back) serially and with mesh workers, beside meshoptimizer's simplifier
// brought to the same output triangle count.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <meshoptimizer.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "geometric/mesh_data.h"
#include "mesh_simplification/area_table.h"
#include "mesh_simplification/edge_collapser.h"
#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/vertex_welder.h"
#include "platform/thread_pool.h"
#include "support/mesh_preparation.h"
#include "support/test_geometry.h"

namespace {

// glibc raises its mmap threshold each time a mapped block is freed, so whether a
// large array is mapped afresh (page faults on every touch) or reused from the heap
// depends on which benchmarks ran earlier in the process and what they handed back.
// That moved meshoptimizer's time between 25 and over 100 ms from run to run. Fix
// both thresholds before any benchmark runs, so every side of the comparison works
// under the same allocator conditions in every run and with every filter: blocks
// under 32 MB come from the heap, and the heap is not trimmed back to the kernel.
const bool allocatorFixed = [] {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

constexpr float kRadius = 10.0f;
constexpr float kMaxError = 0.05f;

const TestMesh& sphere() {
  static const TestMesh mesh = icosphere(kRadius, 71);  // 100,820 triangles
  return mesh;
}

// The largest distance of an output vertex from the sphere.
float largestError(const float* vertices, std::size_t count, std::size_t stride) {
  float worst = 0;
  for (std::size_t v = 0; v < count; ++v) {
    const float* p = vertices + v * stride;
    worst = std::fmax(worst, std::fabs(std::hypot(p[0], p[1], p[2]) - kRadius));
  }
  return worst;
}

void prepare(benchmark::State& state) {
  kyxa::ThreadPool pool("KYXA MeshWorker");
  pool.setThreadCount(std::uint64_t(state.range(0)), false);
  pool.start();
  PreparationSettings settings;
  settings.maxError = kMaxError;
  settings.meshWorkers = &pool;
  kyxa::MeshData out;
  const TestMesh& input = sphere();
  for (auto _ : state) prepareMesh(input, settings, out);
  state.counters["triangles"] = double(out.triangles.size());
  state.counters["max_error"] = largestError(out.vertices.data(), out.vertexCount(), 3);
  pool.stop();
}
BENCHMARK(prepare)->Arg(1)->Arg(2)->Arg(4)->ArgName("mesh_workers")->Unit(benchmark::kMillisecond)->UseRealTime();

// The same preparation stage by stage, each stage's wall time a counter (ms an
// iteration), to show where a second worker helps and where the work is serial.
void preparationStages(benchmark::State& state) {
  kyxa::ThreadPool pool("KYXA MeshWorker");
  pool.setThreadCount(std::uint64_t(state.range(0)), false);
  pool.start();
  kyxa::ThreadPool* workers = pool.getThreadCount() > 1 ? &pool : nullptr;
  const char* names[] = {"weld",     "build",       "duplicates", "edges",   "unused", "manifold",
                         "stitch",   "collapse",    "write",      "area"};
  double seconds[std::size(names)] = {};
  kyxa::MeshData out;
  const TestMesh& input = sphere();
  for (auto _ : state) {
    auto last = std::chrono::steady_clock::now();
    int stage = 0;
    auto lap = [&] {
      const auto now = std::chrono::steady_clock::now();
      seconds[stage++] += std::chrono::duration<double>(now - last).count();
      last = now;
    };
    kyxa::math::VertexWelder welder;
    kyxa::math::VertexWelder::Parameters weld;
    weld.tolerance = 0.001f;
    weld.threadPool = workers;
    weld.threadCount = 0;
    kyxa::AlignedArray<std::uint32_t> remap;
    welder.weld(input.positions.data(), input.vertexCount(), weld, remap);
    lap();
    kyxa::math::EditableMesh mesh;
    mesh.build(input.positions.data(), input.vertexCount(), input.triangles.data(), input.triangleCount(), nullptr, 0,
               remap.data());
    lap();
    mesh.removeDuplicateTriangles();
    lap();
    mesh.mergeDuplicateEdges();
    lap();
    mesh.markUnusedVertices();
    lap();
    mesh.splitNonManifoldVertices();
    lap();
    mesh.stitchBoundaryEdges(0.001f, 10, 0.01f);
    lap();
    kyxa::math::EdgeCollapser collapser;
    kyxa::math::EdgeCollapser::Parameters collapse;
    collapse.maxError = kMaxError;
    collapse.threadPool = workers;
    collapser.collapse(collapse, mesh);
    lap();
    mesh.writeTo(out, remap);
    lap();
    kyxa::math::AreaTable table;
    table.build(out, 1);
    lap();
  }
  for (std::size_t k = 0; k < std::size(names); ++k)
    state.counters[names[k]] = benchmark::Counter(1e3 * seconds[k], benchmark::Counter::kAvgIterations);
  state.counters["triangles"] = double(out.triangles.size());
  pool.stop();
}
BENCHMARK(preparationStages)->Arg(1)->Arg(2)->ArgName("mesh_workers")->Unit(benchmark::kMillisecond)->UseRealTime();

// The welded sphere as an indexed mesh, and its editable form.
struct Welded {
  std::vector<float> positions;  // three floats a vertex
  std::vector<unsigned> indices;
  kyxa::AlignedArray<std::uint32_t> remap;
};
const Welded& welded() {
  static const Welded w = [] {
    Welded out;
    kyxa::math::VertexWelder welder;
    kyxa::math::VertexWelder::Parameters p;
    p.tolerance = 0.001f;
    welder.weld(sphere().positions.data(), sphere().vertexCount(), p, out.remap);
    std::vector<unsigned> index(sphere().vertexCount());
    for (std::uint32_t i = 0; i < sphere().vertexCount(); ++i) {
      if (out.remap[i] == i) {
        index[i] = unsigned(out.positions.size() / 3);
        out.positions.insert(out.positions.end(), sphere().positions.begin() + 4 * i,
                             sphere().positions.begin() + 4 * i + 3);
      } else {
        index[i] = index[out.remap[i]];
      }
    }
    for (std::uint32_t i : sphere().triangles) out.indices.push_back(index[i]);
    return out;
  }();
  return w;
}

std::size_t collapsedTriangles = 0;

void collapseOnly(benchmark::State& state) {
  kyxa::math::EdgeCollapser::Parameters p;
  p.maxError = kMaxError;
  kyxa::MeshData out;
  const TestMesh& input = sphere();
  const Welded& w = welded();
  for (auto _ : state) {
    state.PauseTiming();
    kyxa::math::EditableMesh mesh;
    kyxa::AlignedArray<std::uint32_t> remap;
    remap.assign(w.remap);
    mesh.build(input.positions.data(), input.vertexCount(), input.triangles.data(), input.triangleCount(), nullptr, 0,
               remap.data());
    state.ResumeTiming();
    kyxa::math::EdgeCollapser collapser;
    collapser.collapse(p, mesh);
    state.PauseTiming();
    mesh.writeTo(out, remap);
    state.ResumeTiming();
  }
  collapsedTriangles = out.triangles.size();
  state.counters["triangles"] = double(out.triangles.size());
  state.counters["max_error"] = largestError(out.vertices.data(), out.vertexCount(), 3);
}
BENCHMARK(collapseOnly)->Unit(benchmark::kMillisecond);

void meshoptimizerSimplify(benchmark::State& state) {
  const Welded& w = welded();
  const std::size_t target = 3 * (collapsedTriangles ? collapsedTriangles : 2000);
  std::vector<unsigned> out(w.indices.size());
  std::size_t written = 0;
  for (auto _ : state) {
    written = meshopt_simplify(out.data(), w.indices.data(), w.indices.size(), w.positions.data(),
                               w.positions.size() / 3, 12, target, 1.0f, 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  std::vector<float> used;
  for (std::size_t i = 0; i < written; ++i) used.insert(used.end(), &w.positions[3 * out[i]], &w.positions[3 * out[i]] + 3);
  state.counters["triangles"] = double(written / 3);
  state.counters["max_error"] = largestError(used.data(), used.size() / 3, 3);
}
BENCHMARK(meshoptimizerSimplify)->Unit(benchmark::kMillisecond);

void areaTable(benchmark::State& state) {
  kyxa::MeshData mesh;
  mesh.vertices.resize(welded().positions.size());
  for (std::size_t i = 0; i < welded().positions.size(); ++i) mesh.vertices[i] = welded().positions[i];
  mesh.triangles.resize(welded().indices.size() / 3);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    mesh.triangles[t] = {welded().indices[3 * t], welded().indices[3 * t + 1], welded().indices[3 * t + 2]};
  kyxa::math::AreaTable table;
  std::uint32_t version = 0;
  for (auto _ : state) table.build(mesh, ++version);
  state.counters["triangles"] = double(mesh.triangles.size());
}
BENCHMARK(areaTable)->Unit(benchmark::kMicrosecond);

}  // namespace
