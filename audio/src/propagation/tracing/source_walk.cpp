/*
 * Traces rays from a source and stores the surface vertices they reach, one buffer row per ray.
 * walk drives the steps and calls back at diffraction geometry, where chains are connected to
 * listeners, and at each surface, where a vertex is stored and the ray reflected. Both callbacks
 * share the diffraction path held in the worker's scratch state.
 */
#include "propagation/tracing/bidirectional_walk.h"
#include "propagation/tracing/chain_connection.h"
#include "propagation/tracing/walk_densities.h"
#include "propagation/tracing/walk_steps.h"
#include "propagation/tracing/walk_surface.h"

namespace kyxa {

using namespace tracing;

std::uint64_t walkFromSource(const PathTracingTask& task, std::uint32_t row, TracingThreadState& scratch) {
  WalkMedium medium;
  SourceVertexBuffer* buffer = task.vertices;
  if (!buffer || row >= buffer->rows || !walkMedium(*task.snapshot, medium)) return 0;
  WalkVertex* stored = buffer->row(row);
  std::uint32_t count = 0;
  TraceRay ray{};
  float direction[4];
  emitWithDensities(task, scratch, medium, false, ray, direction);
  const float from[4] = {ray.position[0], ray.position[1], ray.position[2], 0.0f};
  DiffractionPath& path = scratch.path;
  auto cross = [&](TraceRay& at, const RayQuery& cast, const SurfaceHit& surface, float next[4]) {
    spreadDensities(at, next, cast.maximum * medium.metresPerUnit);
    return crossDiffractionGeometry(task, scratch, at, cast, surface, next, connectChainToListeners);
  };
  // The vertex is recorded before reflect, because reflect receives the ray and its direction to
  // change. A full row stops the storing but not the walk.
  const std::uint64_t casts = walk(task, medium, ray, direction, cross, [&](TraceRay& at, const SurfaceHit& surface,
                                                                            float next[4]) {
    if (at.event == 2) path.attenuateRay(*task.snapshot, at.energy, at.attenuation, &at.delay);
    if (at.event == 0) firstHitDensities(*task.origin, medium, from, next, at);
    if (count < buffer->rowSize) {
      WalkVertex& v = stored[count++];
      for (int i = 0; i < 4; ++i) {
        v.position[i] = at.position[i];
        v.normal[i] = at.normal[i];
        v.incoming[i] = -next[i];
        // The accumulated attenuation is applied to the stored copy only; the ray keeps energy and
        // attenuation apart.
        v.energy[i] = at.energy[i] * prop::clampedExp(at.attenuation[i]);
        v.reflectance[i] = surface.reflectance[i];
        v.scattering[i] = surface.scattering[i];
      }
      v.delay = at.delay;
      v.key = at.key;
      v.r1 = at.r1;
      v.r2 = at.r2;
    }
    if (!reflect(scratch, surface, at, next)) return false;
    // The next leg's diffraction path starts at the point the ray has just left.
    for (int i = 0; i < 4; ++i) path.start[i] = at.position[i];
    return true;
  });
  buffer->counts[row] = count;
  return casts;
}

void runSourceRays(const PathTracingTask& task, TracingThreadState& scratch) {
  // Adding firstRay gives every chunk its own rows, so workers tracing the same source don't write
  // to the same row.
  runRays(task, scratch, [&](std::uint64_t i) { return walkFromSource(task, std::uint32_t(task.firstRay + i), scratch); });
}

void sourceWalkJob(TracingContext& context, const PathTracingTask& task) { runJob(context, task, runSourceRays); }

}  // namespace kyxa
