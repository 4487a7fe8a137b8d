#include "propagation/tracing/listener_walk.h"

#include <algorithm>
#include <numbers>

#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "propagation/tracing/chain_connection.h"
#include "propagation/tracing/walk_steps.h"
#include "propagation/tracing/walk_surface.h"
#include "propagation/vector_math.h"

namespace kyxa {

using namespace tracing;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Next-event connections of a diffuse vertex to each of the task's sources.
void connectVertexToSources(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium,
                            const TraceRay& vertex, const SurfaceHit& surface, const float arriving[4]) {
  const PropagationSnapshot& snapshot = *task.snapshot;
  for (std::uint32_t i = 0; i < task.receiverCount; ++i) {
    const SourceEntry& source = task.receivers[i];
    const float q = source.connectionProbability;
    if (!(q > scratch.random.uniform(0.0f, 1.0f))) continue;
    float toward[4] = {source.position[0] - vertex.position[0], source.position[1] - vertex.position[1],
                       source.position[2] - vertex.position[2], 0.0f};
    const float distance = prop::normalise3(toward);
    const float cosine = prop::dot3(toward, vertex.normal);
    if (!(cosine > 0.0f)) continue;
    const float metres = distance * medium.metresPerUnit;
    const float delay = vertex.delay + metres * medium.medium->secondsPerMetre;
    if (delay > task.maximumDelay || delay > source.maximumDelay) continue;
    if (blocked(snapshot, vertex.position, toward, distance, task.rayOffset)) continue;
    const float spread = cosine / (4.0f * kPi * metres * metres * q);
    float response[4];
    surfaceResponse(surface, arriving, vertex.normal, toward, response);
    EnergyArrival arrival{};
    for (int b = 0; b < 4; ++b) {
      const float loss = prop::clampedExp(metres * medium.medium->attenuation[b] + vertex.attenuation[b]);
      const float e = vertex.energy[b] * response[b] * spread * loss;
      arrival.bandEnergies[b] = std::min(e, vertex.floor[b]);
    }
    arrival.x = vertex.emission[0];
    arrival.y = vertex.emission[1];
    arrival.z = vertex.emission[2];
    arrival.time = delay;
    emitArrival(task, scratch, i, arrival);
  }
}

}  // namespace

std::uint64_t walkFromListener(const PathTracingTask& task, TracingThreadState& scratch) {
  WalkMedium medium;
  if (!walkMedium(*task.snapshot, medium)) return 0;
  TraceRay vertex{};
  float direction[4];
  float density = 0.0f;
  float areaDensity = 0.0f;
  emit(task, scratch.random, medium, true, vertex.position, direction, vertex.energy, vertex.emission, &density,
       &areaDensity);
  for (int b = 0; b < 4; ++b) vertex.floor[b] = 0.1f * vertex.energy[b];
  DiffractionPath& path = scratch.path;
  task.origin->toWorld(task.origin->localCentre, path.start);
  path.start[3] = 0.0f;
  auto cross = [&](TraceRay& at, const RayQuery& ray, const SurfaceHit& surface, float next[4]) {
    return crossDiffractionGeometry(task, scratch, at, ray, surface, next, connectChainToSources);
  };
  return walk(task, medium, vertex, direction, cross, [&](TraceRay& at, const SurfaceHit& surface, float next[4]) {
    if (at.event == 2) path.attenuateRay(*task.snapshot, at.energy, at.attenuation, &at.delay);
    connectVertexToSources(task, scratch, medium, at, surface, next);
    float weight[4];
    sampleSurface(scratch.random, surface, at.normal, next, weight);
    for (int b = 0; b < 4; ++b) at.energy[b] *= weight[b];
    for (int i = 0; i < 4; ++i) path.start[i] = at.position[i];
    at.event = 1;
  });
}

void runListenerRays(const PathTracingTask& task, TracingThreadState& scratch) {
  std::uint64_t casts = 0;
  for (std::uint64_t r = 0; r < task.rayCount; ++r) {
    casts += walkFromListener(task, scratch);
    if (task.condition) streamArrivals(task, scratch);
  }
  if (task.counterIndex < scratch.counters.size()) scratch.counters[task.counterIndex].segments += std::int64_t(casts);
}

void runProbeWalks(TracingContext& context, TracingThreadState& scratch, const PathTracingTask& task) {
  WalkMedium medium;
  if (!walkMedium(*task.snapshot, medium)) return;
  reseed(context, task, scratch);
  std::uint64_t casts = 0;
  for (std::uint64_t r = 0; r < task.rayCount; ++r) {
    TraceRay vertex{};
    float direction[4];
    float density = 0.0f;
    float areaDensity = 0.0f;
    emit(task, scratch.random, medium, true, vertex.position, direction, vertex.energy, vertex.emission, &density,
         &areaDensity);
    auto reflectOnly = [](TraceRay&, const RayQuery&, const SurfaceHit&, float*) { return false; };
    casts += walk(task, medium, vertex, direction, reflectOnly, [&](TraceRay& at, const SurfaceHit&, float next[4]) {
      lobeDirection(scratch.random, at.normal, 1.0f, next);
    });
  }
  if (task.counterIndex < scratch.counters.size()) scratch.counters[task.counterIndex].segments += std::int64_t(casts);
}

void plainListenerWalkJob(TracingContext& context, const PathTracingTask& task) {
  TracingThreadState* state = workerState(context, task);
  if (state) {
    reseed(context, task, *state);
    runListenerRays(task, *state);
  }
  finishJob(context, task, state);
}

void probeWalkJob(TracingContext& context, const PathTracingTask& task) {
  const std::uint64_t index = context.pool ? context.pool->getCurrentThreadIndex() : ~0ull;
  if (index < context.threads.size()) runProbeWalks(context, *context.threads[index], task);
}

}  // namespace kyxa
