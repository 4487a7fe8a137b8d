// The geometric engine's real-time exchange and scene rays. "exchange": a block of 64
// source writes and one listener read while asynchronous scene updates run, with the
// 99th percentile as a share of the 5.33 ms block ("p99_share"); "exchange_without_rendering"
// the same writes and a read that renders nothing, against the same work as plain code
// ("p99_ratio").
// "instanced_rays" against "world_rays": closest hits through 64 instanced meshes and
// through one hierarchy over the same world triangles (goal: within 2 times, the
// "world_ratio" counter of instanced_rays).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "block_share.h"
#include "geometric/geometric_audio_context.h"

namespace {

constexpr std::uint64_t kFrames = 256;
constexpr int kSources = 64;
constexpr int kInstances = 64;
constexpr int kRays = 256;

// A scene of 64 sources and one listener whose asynchronous updates run on a host
// thread for as long as the rig lives; each block writes every source.
class ExchangeRig {
 public:
  ExchangeRig() : scene_(context_.createScene(nullptr)), input_(kFrames, 0.25f), output_(2 * kFrames) {
    for (int i = 0; i < kSources; ++i) {
      kyxAudioSource2_* source = context_.createSource(nullptr);
      scene_->sources.push_back(source);
      writes_.push_back({nullptr, input_.data(), nullptr, source, 1, kFrames});
    }
    kyxAudioListener_* listener = context_.createListener(nullptr);
    scene_->listeners.push_back(listener);
    read_ = {nullptr, output_.data(), nullptr, listener, 2, kFrames};
    // Never part of the scene, so never updated: a read of it takes the exchange's
    // locks and finds no render state, and renders nothing.
    unheard_ = {nullptr, output_.data(), nullptr, context_.createListener(nullptr), 2, kFrames};
    host_ = std::thread([this] {
      while (!stop_) {
        context_.updateSceneAsync(0.01, scene_);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      context_.finishSceneUpdate(scene_);
    });
  }
  ~ExchangeRig() {
    stop_ = true;
    host_.join();
  }
  ExchangeRig(const ExchangeRig&) = delete;
  ExchangeRig& operator=(const ExchangeRig&) = delete;

  void writeSources() { context_.writeSource(writes_.data(), writes_.size()); }
  void readListener() { context_.readListener(&read_, 1); }
  void readUnheardListener() { context_.readListener(&unheard_, 1); }

 private:
  kyxa::GeometricAudioContext context_{nullptr};
  kyxAudioScene_* scene_;
  std::vector<float> input_, output_;
  std::vector<kyxa::AudioBlockIO> writes_;
  kyxa::AudioBlockIO read_{}, unheard_{};
  std::atomic<bool> stop_{false};
  std::thread host_;
};

// The blocks' times, the 99th percentile as a share of the block ("p99_share").
template <class Block>
void timeBlocks(benchmark::State& state, Block&& block) {
  std::vector<double> seconds;
  for (auto _ : state) seconds.push_back(secondsOf(block));
  state.counters["p99_share"] = p99Share(seconds);
}

void exchange(benchmark::State& state) {
  ExchangeRig rig;
  timeBlocks(state, [&] {
    rig.writeSources();
    rig.readListener();
  });
}
BENCHMARK(exchange);

// The exchange's work as plain code: under one lock, each of the 64 sources looked up
// under a second and its block copied in; then the read: both locks taken again and
// the two-channel output cleared.
class PlainExchange {
 public:
  PlainExchange() : input_(kFrames, 0.25f), sources_(kSources * kFrames), output_(2 * kFrames) {}
  void block() {
    {
      std::lock_guard render(render_);
      for (int i = 0; i < kSources; ++i) {
        registry_.lock();
        float* to = sources_.data() + std::size_t(i) * kFrames;
        registry_.unlock();
        std::copy(input_.begin(), input_.end(), to);
      }
    }
    std::lock_guard render(render_);
    registry_.lock();
    registry_.unlock();
    std::fill(output_.begin(), output_.end(), 0.0f);
    benchmark::DoNotOptimize(output_.data());
    benchmark::DoNotOptimize(sources_.data());
  }

 private:
  std::mutex render_, registry_;
  std::vector<float> input_, sources_, output_;
};

// The 64 source writes and the exchange alone, without rendering: the read is of a
// listener the updates never reach (the rendering's budget is the listener read's).
// Each block is followed by the plain exchange's, and "p99_ratio" is the 99th
// percentile of ours over the plain one's ("anchor_p99_share"); "p99_share" is ours.
void exchangeWithoutRendering(benchmark::State& state) {
  ExchangeRig rig;
  PlainExchange plain;
  std::vector<double> ours, anchor;
  for (auto _ : state) {
    ours.push_back(secondsOf([&] {
      rig.writeSources();
      rig.readUnheardListener();
    }));
    anchor.push_back(secondsOf([&] { plain.block(); }));
  }
  const double oursShare = p99Share(ours), anchorShare = p99Share(anchor);
  state.counters["p99_share"] = oursShare;
  state.counters["anchor_p99_share"] = anchorShare;
  state.counters["p99_ratio"] = anchorShare > 0 ? oursShare / anchorShare : 0.0;
}
BENCHMARK(exchangeWithoutRendering)->Name("exchange_without_rendering");

// 64 small triangles scattered in a unit cube, placed 64 times over a room.
struct Placements {
  std::vector<float> vertices;
  std::vector<kyxa::BVH::Triangle> triangles;
  std::vector<std::vector<float>> matrices;
  std::vector<float> world;
  std::vector<kyxa::BVH::Triangle> worldTriangles;

  Placements() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1, 1), room(-10, 10), angle(0, 6.2831853f);
    for (std::uint64_t t = 0; t < 64; ++t) {
      const float centre[3] = {unit(rng), unit(rng), unit(rng)};
      for (int v = 0; v < 3; ++v)
        for (float c : centre) vertices.push_back(c + 0.3f * unit(rng));
      triangles.push_back({3 * t, 3 * t + 1, 3 * t + 2});
    }
    for (int i = 0; i < kInstances; ++i) {
      const float a = angle(rng), c = std::cos(a), s = std::sin(a);
      matrices.push_back({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, room(rng), room(rng), room(rng), 1});
      const std::vector<float>& m = matrices.back();
      const std::uint64_t base = world.size() / 3;
      for (std::size_t v = 0; v < vertices.size(); v += 3)
        for (int r = 0; r < 3; ++r)
          world.push_back(m[r] * vertices[v] + m[4 + r] * vertices[v + 1] + m[8 + r] * vertices[v + 2] + m[12 + r]);
      for (const auto& t : triangles) worldTriangles.push_back({t[0] + base, t[1] + base, t[2] + base});
    }
  }
};

std::vector<kyxAudioRayData> rays() {
  std::mt19937 rng(9);
  std::normal_distribution<float> n;
  std::vector<kyxAudioRayData> out(kRays);
  for (auto& ray : out) {
    for (int a = 0; a < 3; ++a) ray.origin[a] = 3 * n(rng), ray.direction[a] = n(rng);
    ray.maximumDistance = 100;
    ray.hitPrimitive = -1;
  }
  return out;
}

// The 64 placements as scene instances of one mesh, and the same world triangles in
// one hierarchy.
struct RayScenes {
  const Placements placements;
  kyxa::GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxa::BVH world;
  const std::vector<kyxAudioRayData> batch = rays();

  RayScenes() {
    kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
    std::vector<std::uint32_t> indices;
    for (const auto& t : placements.triangles)
      for (auto i : t) indices.push_back(std::uint32_t(i));
    const kyxAudioMeshGroup group{0, placements.triangles.size(), 0, nullptr};
    kyxAudioMesh mesh{};
    mesh.vertices = {placements.vertices.data(), 0, placements.vertices.size() / 3, 0, KYX_AUDIO_SCALAR_FLOAT32};
    mesh.indices = {indices.data(), 0, indices.size(), KYX_AUDIO_SCALAR_UINT32};
    mesh.groups = &group;
    mesh.groupCount = 1;
    context.meshPreprocessor().uploadMesh(geometry, &mesh);
    for (const auto& m : placements.matrices) {
      kyxAudioObject_* object = context.createObject(nullptr);
      object->geometry = geometry;
      object->transform.write(m.data());
      scene->objects.push_back(object);
    }
    context.updateScene(0.0, scene);
    world.buildTriangles(placements.world.data(), placements.worldTriangles.data(),
                         std::uint32_t(placements.worldTriangles.size()));
  }
  void instancedBatch() {
    for (kyxAudioRayData ray : batch) {
      context.traceRayFirstHit(scene, &ray);
      benchmark::DoNotOptimize(ray.hitPrimitive);
    }
  }
  void worldBatch() {
    for (kyxAudioRayData ray : batch) {
      world.closestHit(ray);
      benchmark::DoNotOptimize(ray.hitPrimitive);
    }
  }
};

// "world_ratio": the instanced batch's processor time over the world hierarchy's,
// timed as many batches right after (goal at most 2).
void instancedRays(benchmark::State& state) {
  RayScenes scenes;
  const double start = threadProcessorSeconds();
  for (auto _ : state) scenes.instancedBatch();
  const double instanced = threadProcessorSeconds() - start;
  const double worldStart = threadProcessorSeconds();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) scenes.worldBatch();
  const double world = threadProcessorSeconds() - worldStart;
  state.SetItemsProcessed(state.iterations() * kRays);
  state.counters["world_ratio"] = world > 0 ? instanced / world : 0.0;
}
BENCHMARK(instancedRays)->Name("instanced_rays");

void worldRays(benchmark::State& state) {
  RayScenes scenes;
  for (auto _ : state) scenes.worldBatch();
  state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(worldRays)->Name("world_rays");

}  // namespace
