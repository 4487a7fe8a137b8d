#include "propagation/tracing/walk_densities.h"

#include <cmath>

#include "propagation/material_response.h"
#include "propagation/tracing/walk_surface.h"

namespace kyxa::tracing {

void emitWithDensities(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium, bool listener,
                       TraceRay& ray, float direction[4]) {
  float p = 0.0f;
  float q = 0.0f;
  emit(task, scratch.random, medium, listener, ray.position, direction, ray.energy, ray.emission, &p, &q);
  for (int b = 0; b < 4; ++b) ray.floor[b] = 0.1f * ray.energy[b];
  const PointEntry& origin = *task.origin;
  ray.r1 = 0.0f;
  ray.r2 = !listener && p > 0.0f ? q / p : 0.0f;
  origin.toWorld(origin.localCentre, scratch.path.start);
  scratch.path.start[3] = 0.0f;
}

void spreadDensities(TraceRay& ray, const float direction[4], float metres) {
  if (ray.event == 2) return;
  const float g = 1.0f / std::fabs(prop::dot3(direction, ray.normal));
  ray.r2 *= metres * metres * g;
  ray.r1 *= g;
}

void sampleContinuation(TracingThreadState& scratch, const MaterialResponse& material, TraceRay& ray,
                        float direction[4], Continuation& out) {
  for (int i = 0; i < 3; ++i) out.arriving[i] = direction[i], out.normal[i] = ray.normal[i];
  out.arriving[3] = out.normal[3] = 0.0f;
  out.density = sampleHit(material, ray, direction, out.weight, scratch.random);
}

bool carryOn(const SurfaceHit& surface, TraceRay& ray, const float direction[4], const Continuation& sampled) {
  if (!(sampled.density > 0.0f)) return false;
  const float* arriving = sampled.arriving;
  const float* n = sampled.normal;
  const float density = surfaceDensity(surface, arriving, n, direction, ray.segments);
  if (!(density > 0.0f)) return false;
  const float back[4] = {-direction[0], -direction[1], -direction[2], 0.0f};
  const float reverse[4] = {-arriving[0], -arriving[1], -arriving[2], 0.0f};
  const float l = surfaceDensity(surface, back, n, reverse, ray.segments);
  for (int b = 0; b < 4; ++b) ray.energy[b] *= sampled.weight[b];
  ray.r1 = (l * ray.r1 + ray.r2) * (std::fabs(prop::dot3(direction, n)) / density);
  ray.r2 = 1.0f / density;
  return true;
}

bool reflect(TracingThreadState& scratch, const SurfaceHit& surface, TraceRay& ray, float direction[4]) {
  MaterialResponse material;
  hitMaterial(surface, material);
  Continuation sampled;
  sampleContinuation(scratch, material, ray, direction, sampled);
  return carryOn(surface, ray, direction, sampled);
}

}  // namespace kyxa::tracing
