/*
 * Times two closest-hit casts over one fixed set of rays and one room mesh, and checks that they
 * find the same distances. The room and rays are built once, on first use, and both benchmarks
 * share them. The tracer's cast goes through the query slots that a scene update fills in, so a
 * mesh and a source are added and the scene updated before any ray is cast. The Embree benchmark
 * also runs the tracer once, untimed, to get reference distances, with -1 standing for a miss on
 * both sides.
 */
#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/random.h"
#include "tracing/meshed_scene.h"

// The tracer's closest-hit cast beside Embree 3's single-ray closest hit, on the same
// triangles (the furnished room of about 20k triangles) and the same rays: from
// random points inside the room in uniform directions, unbounded. Both report the
// rays per second and the hits; "disagree" counts the rays whose hit distances
// differ by more than 1 mm.

namespace {

constexpr std::size_t kRays = 1 << 16;

struct CastRays {
  CastRays() {
    // A fixed seed, so every run casts the same rays.
    kyxa::Random random(0x5eed);
    rays.resize(kRays);
    for (kyxAudioRayData& ray : rays) {
      ray = kyxAudioRayData{};
      const float extent[3] = {10.0f, 7.0f, 3.0f};
      // Keeps origins between 2% and 98% of each side, off the outer walls: x lies between 0.2 and
      // 9.8 m in the 10 m length.
      for (int i = 0; i < 3; ++i) ray.origin[i] = (0.02f + 0.96f * random.uniform(0.0f, 1.0f)) * extent[i];
      const float z = random.uniform(-1.0f, 1.0f);
      const float phi = random.uniform(0.0f, 6.2831853f);
      // A uniform z with a uniform angle gives directions spread evenly over the sphere. The
      // radius keeps them at unit length: z = 0.6 gives r = 0.8.
      const float r = std::sqrt(1.0f - z * z);
      ray.direction[0] = r * std::cos(phi), ray.direction[1] = r * std::sin(phi), ray.direction[2] = z;
      ray.minimumDistance = 1e-4f;
      ray.maximumDistance = 1e30f;
      // Marks the ray as without a hit; a value of 0 or more after the cast means a hit.
      ray.hitPrimitive = -1;
    }
  }
  TestMesh room = furnishedRoom();
  std::vector<kyxAudioRayData> rays;
};

const CastRays& castRays() {
  static const CastRays shared;
  return shared;
}

// The distances of the tracer's own cast, the reference for both benchmarks.
std::vector<float> sceneDistances(const std::vector<kyxAudioRayData>& rays, const kyxa::SceneQuerySlots& queries) {
  std::vector<float> distances;
  distances.reserve(rays.size());
  // Works on a copy, because the cast writes the hit into the ray and the shared rays must stay
  // unbounded for the next user.
  for (kyxAudioRayData ray : rays) {
    queries.traceClosestHit(queries.userData, &ray);
    // A real distance is never negative, so a ray that hits on one side only differs by more than
    // 1 mm and counts as a disagreement, while two misses compare equal.
    distances.push_back(ray.hitPrimitive >= 0 ? ray.maximumDistance : -1.0f);
  }
  return distances;
}

void report(benchmark::State& bench, std::size_t hits, std::size_t disagree) {
  bench.SetItemsProcessed(std::int64_t(bench.iterations()) * std::int64_t(kRays));
  bench.counters["hits"] = double(hits);
  bench.counters["disagree"] = double(disagree);
}

void BM_SceneCast(benchmark::State& bench) {
  const CastRays& input = castRays();
  kyxa::testing::MeshedScene scene;
  if (!scene.addMesh(input.room, 0.3f, false)) {
    bench.SkipWithError("upload failed");
    return;
  }
  scene.addSource({5.0f, 3.5f, 1.5f});
  scene.context.updateScene(0.1, scene.scene);
  const kyxa::SceneQuerySlots& queries = scene.scene->update.tracerQueries;
  if (!queries.traceClosestHit) {
    bench.SkipWithError("no tracer scene");
    return;
  }
  std::size_t hits = 0;
  for (auto _ : bench) {
    // Reset in each iteration, so the counter reports the hits of one pass and not their sum.
    hits = 0;
    for (kyxAudioRayData ray : input.rays) {
      queries.traceClosestHit(queries.userData, &ray);
      hits += ray.hitPrimitive >= 0;
      benchmark::DoNotOptimize(ray.maximumDistance);
    }
  }
  // This cast is itself the reference, so it has nothing to disagree with.
  report(bench, hits, 0);
}
BENCHMARK(BM_SceneCast)->Unit(benchmark::kMillisecond);

void BM_EmbreeCast(benchmark::State& bench) {
  const CastRays& input = castRays();
  RTCDevice device = rtcNewDevice("threads=1");
  RTCScene embree = rtcNewScene(device);
  rtcSetSceneBuildQuality(embree, RTC_BUILD_QUALITY_HIGH);
  RTCGeometry mesh = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
  const TestMesh& room = input.room;
  // Embree reads the room's own arrays here, without a copy, so they must outlive the scene; the
  // static rays object sees to that. Positions take four floats per vertex, of which three are
  // read, and the fourth also gives the padding Embree needs after the last vertex.
  rtcSetSharedGeometryBuffer(mesh, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, room.positions.data(), 0,
                             4 * sizeof(float), room.vertexCount());
  rtcSetSharedGeometryBuffer(mesh, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, room.triangles.data(), 0,
                             3 * sizeof(std::uint32_t), room.triangleCount());
  rtcCommitGeometry(mesh);
  rtcAttachGeometry(embree, mesh);
  // The scene holds its own reference after the attach, so only the local one is dropped.
  rtcReleaseGeometry(mesh);
  rtcCommitScene(embree);

  // The tracer's own distances, to count disagreements.
  kyxa::testing::MeshedScene scene;
  // Stays empty if the upload fails or the update yields no tracer query.
  std::vector<float> reference;
  if (scene.addMesh(room, 0.3f, false)) {
    scene.addSource({5.0f, 3.5f, 1.5f});
    scene.context.updateScene(0.1, scene.scene);
    if (scene.scene->update.tracerQueries.traceClosestHit)
      reference = sceneDistances(input.rays, scene.scene->update.tracerQueries);
  }
  std::vector<float> distances(kRays);
  RTCIntersectContext context;
  std::size_t hits = 0;
  for (auto _ : bench) {
    hits = 0;
    for (std::size_t i = 0; i < kRays; ++i) {
      const kyxAudioRayData& r = input.rays[i];
      rtcInitIntersectContext(&context);
      RTCRayHit hit{};
      hit.ray.org_x = r.origin[0], hit.ray.org_y = r.origin[1], hit.ray.org_z = r.origin[2];
      hit.ray.dir_x = r.direction[0], hit.ray.dir_y = r.direction[1], hit.ray.dir_z = r.direction[2];
      hit.ray.tnear = r.minimumDistance;
      hit.ray.tfar = r.maximumDistance;
      hit.ray.mask = ~0u;
      // Has to be invalid before each cast, since Embree leaves it alone on a miss; on a hit it
      // also shortens tfar to the hit distance.
      hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
      rtcIntersect1(embree, &context, &hit);
      const bool found = hit.hit.geomID != RTC_INVALID_GEOMETRY_ID;
      hits += found;
      distances[i] = found ? hit.ray.tfar : -1.0f;
    }
  }
  std::size_t disagree = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) disagree += std::fabs(reference[i] - distances[i]) > 1e-3f;
  // Without a reference every ray is reported as disagreeing, so a failed set-up can't pass for
  // perfect agreement.
  report(bench, hits, reference.empty() ? kRays : disagree);
  rtcReleaseScene(embree);
  rtcReleaseDevice(device);
}
BENCHMARK(BM_EmbreeCast)->Unit(benchmark::kMillisecond);

}  // namespace
