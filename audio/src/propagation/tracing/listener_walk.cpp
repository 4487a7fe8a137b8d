/*
 * Walks rays from a listener through the scene and, at each surface hit, connects them to the
 * task's sources, which fill the receiver slots here. walkFromListener hands walk two callbacks,
 * one for diffraction geometry and one for reflections, that share the path in the thread's
 * scratch. runProbeWalks uses the same walk without connections and records just how many casts it
 * made. The two job functions at the end are the entries for worker threads.
 */
#include "propagation/tracing/listener_walk.h"

#include <algorithm>

#include "propagation/material_response.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "propagation/tracing/chain_connection.h"
#include "propagation/tracing/walk_steps.h"
#include "propagation/tracing/walk_surface.h"
#include "propagation/vector_math.h"

namespace kyxa {

using namespace tracing;

namespace {

// Next-event connections of a surface vertex to each of the task's sources, as
// many drawn at a time as one fan of visibility rays holds.
void connectVertexToSources(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium,
                            const TraceRay& ray, const VertexSurface& vertexSurface, const float arriving[4]) {
  NextEvent events[RayFan::kCapacity];
  std::uint32_t rays[RayFan::kCapacity];
  for (std::uint32_t first = 0; first < task.receiverCount; first += RayFan::kCapacity) {
    const std::uint32_t count = std::min(RayFan::kCapacity, task.receiverCount - first);
    ConnectionFan fan(ray.position, task.rayOffset);
    // All rays of a batch go into the fan before the one visibility query, whose mask then answers
    // for the whole batch.
    for (std::uint32_t k = 0; k < count; ++k)
      rays[k] = drawNextEventRay(task, scratch, medium, ray, first + k, fan, events[k]);
    const std::uint32_t blocked = fan.blockedRays(*task.snapshot);
    for (std::uint32_t k = 0; k < count; ++k) {
      // rays[k] is the ray's bit in the mask, or 0 when none was drawn. With blocked = 6, a ray of
      // bit 4 is dropped and one of bit 1 goes on to the energy calculation.
      if (!rays[k] || (blocked & rays[k])) continue;
      nextEventEnergy(task, medium, ray, vertexSurface, arriving, first + k, events[k]);
      sendArrival(task, scratch, first + k, ray, events[k].energy, events[k].delay, ray.key);
    }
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
  vertex.flags = emissionFlags(task, scratch.random);
  // Taken from the emitted energy before a hit scales it: a band that starts at 0.8 has a floor of
  // 0.08.
  for (int b = 0; b < 4; ++b) vertex.floor[b] = 0.1f * vertex.energy[b];
  DiffractionPath& path = scratch.path;
  // The first chain starts at the listener's centre, not at the emitted position.
  task.origin->toWorld(task.origin->localCentre, path.start);
  path.start[3] = 0.0f;
  auto cross = [&](TraceRay& at, const RayQuery& ray, const SurfaceHit& surface, float next[4]) {
    return crossDiffractionGeometry(task, scratch, at, ray, surface, next, connectChainToSources);
  };
  return walk(task, medium, vertex, direction, cross, [&](TraceRay& at, const SurfaceHit& surface, float next[4]) {
    // Applied before the connections below, so their arrivals include the chain's loss and delay.
    if (at.event == 2) path.attenuateRay(*task.snapshot, at.energy, at.attenuation, &at.delay);
    // Copied first, because next is also where the outgoing direction goes.
    const float arriving[4] = {next[0], next[1], next[2], 0.0f};
    VertexSurface vertexSurface;
    hitMaterial(surface, vertexSurface.material);
    float weight[4];
    const float density = sampleHit(vertexSurface.material, at, next, weight, scratch.random);
    // Read after sampleHit, which is given the vertex, so a normal it changes is the one the
    // connections use.
    std::copy_n(at.normal, 4, vertexSurface.normal);
    connectVertexToSources(task, scratch, medium, at, vertexSurface, arriving);
    // Stands after the connections, so a hit with no usable outgoing direction still reaches the
    // sources. The negated form also stops on a NaN density.
    if (!(density > 0.0f)) return false;
    // The weight belongs to the sampled direction, so it is applied after the connections have
    // used the arriving energy.
    for (int b = 0; b < 4; ++b) at.energy[b] *= weight[b];
    // A diffraction chain that follows begins at this reflection.
    for (int i = 0; i < 4; ++i) path.start[i] = at.position[i];
    return true;
  });
}

void runListenerRays(const PathTracingTask& task, TracingThreadState& scratch) {
  runRays(task, scratch, [&](std::uint64_t) { return walkFromListener(task, scratch); });
}

void runProbeWalks(TracingContext& context, TracingThreadState& scratch, const PathTracingTask& task) {
  WalkMedium medium;
  if (!walkMedium(*task.snapshot, medium)) return;
  // Comes before the first emit, which already draws from scratch.random.
  reseed(context, task, scratch);
  std::uint64_t casts = 0;
  for (std::uint64_t r = 0; r < task.rayCount; ++r) {
    TraceRay vertex{};
    float direction[4];
    float density = 0.0f;
    float areaDensity = 0.0f;
    emit(task, scratch.random, medium, true, vertex.position, direction, vertex.energy, vertex.emission, &density,
         &areaDensity);
    vertex.flags = kSkipQuads;
    auto reflectOnly = [](TraceRay&, const RayQuery&, const SurfaceHit&, float*) { return false; };
    casts += walk(task, medium, vertex, direction, reflectOnly, [&](TraceRay& at, const SurfaceHit&, float next[4]) {
      // The surface hit is ignored: each reflection scatters about the normal whatever the
      // material, takes no energy here and lets the walk go on.
      lobeDirection(scratch.random, at.normal, 1.0f, next);
      return true;
    });
  }
  // A counter index outside the array drops the count, and the walks themselves are unaffected.
  if (task.counterIndex < scratch.counters.size()) scratch.counters[task.counterIndex].segments += std::int64_t(casts);
}

void plainListenerWalkJob(TracingContext& context, const PathTracingTask& task) {
  runJob(context, task, runListenerRays);
}

void probeWalkJob(TracingContext& context, const PathTracingTask& task) {
  // Without a pool the index is the largest 64-bit value, which fails the test below, so no walk
  // runs. Otherwise it picks the scratch belonging to the calling thread.
  const std::uint64_t index = context.pool ? context.pool->getCurrentThreadIndex() : ~0ull;
  if (index < context.threads.size()) runProbeWalks(context, *context.threads[index], task);
}

}  // namespace kyxa
