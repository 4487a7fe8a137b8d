/*
 * Starts, carries and updates the energy and the two density ratios r1 and r2 that a bidirectional
 * walk keeps in its TraceRay. emitWithDensities sets them at the origin, spreadDensities takes
 * them over a segment to the hit, and carryOn moves them past that hit. sampleContinuation comes
 * between the last two: it replaces the ray's direction and keeps the arriving one in a
 * Continuation, which carryOn needs for the reverse density. reflect joins the sampling and the
 * update for callers without bounded densities.
 */
#include "propagation/tracing/walk_densities.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "propagation/material_response.h"
#include "propagation/snapshot_entries.h"
#include "propagation/tracing/emitter_sampling.h"
#include "propagation/tracing/walk_surface.h"

namespace kyxa::tracing {

void emitWithDensities(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium, bool listener,
                       TraceRay& ray, float direction[4]) {
  float p = 0.0f;
  float q = 0.0f;
  emit(task, scratch.random, medium, listener, ray.position, direction, ray.energy, ray.emission, &p, &q);
  // sendArrival caps a band at this floor, so an arrival brings at most a tenth of what was
  // emitted: 2.0 emitted caps it at 0.2.
  for (int b = 0; b < 4; ++b) ray.floor[b] = 0.1f * ray.energy[b];
  const PointEntry& origin = *task.origin;
  if (!listener && glowingSphere(origin)) {
    // The lobe's density cos / pi matches what the surface sends that way, so the
    // energy stays as emitted.
    const float normal[4] = {ray.emission[0], ray.emission[1], ray.emission[2], 0.0f};
    lobeDirection(scratch.random, normal, 1.0f, ray.emission);
    origin.toWorldDirection(ray.emission, direction);
    prop::normalise3(direction);
  }
  ray.r1 = 0.0f;
  // A zero density would divide by zero; emit has zeroed the energy in that case.
  ray.r2 = !listener && p > 0.0f ? q / p : 0.0f;
  origin.toWorld(origin.localCentre, scratch.path.start);
  scratch.path.start[3] = 0.0f;
  ray.flags = emissionFlags(task, scratch.random);
}

bool glowingSphere(const PointEntry& source) { return source.radius != 0.0f && source.primitiveCount == 0; }

// Expects ray.position at the hit already. It assigns r2 with the segment's length and cosine
// included, so a later spreadDensities over the same segment would count them twice.
void firstHitDensities(const PointEntry& source, const WalkMedium& medium, const float from[4],
                       const float direction[4], TraceRay& ray) {
  constexpr float kPi = std::numbers::pi_v<float>;
  if (!glowingSphere(source)) return;
  float local[4];
  source.toLocal(ray.position, local);
  const SphereView view = viewSphere(source.localCentre, source.radius, local);
  float centre[4];
  source.toWorld(source.localCentre, centre);
  float normal[4] = {from[0] - centre[0], from[1] - centre[1], from[2] - centre[2], 0.0f};
  prop::normalise3(normal);
  const float m = medium.metresPerUnit;
  const float along[3] = {ray.position[0] - from[0], ray.position[1] - from[1], ray.position[2] - from[2]};
  const float squared = (along[0] * along[0] + along[1] * along[1] + along[2] * along[2]) * m * m;
  const float arriving = std::fabs(prop::dot3(direction, ray.normal));
  const float leaving = std::fabs(prop::dot3(direction, normal));
  const float radius = source.radius * m;
  switch (view.kind) {
    case SphereView::kAsPoint:  // the point's own ratio, 4 pi, carried over the segment
      ray.r2 = 4.0f * kPi * squared / arriving;
      break;
    case SphereView::kCap:
      ray.r2 = 4.0f * kPi * kPi * radius * radius * view.capDensity / arriving;
      break;
    case SphereView::kWhole:
      // The uniform choice of point cancels out of the ratio: 2 m with both cosines 0.5 gives 4 pi
      // / 0.25 = 16 pi.
      ray.r2 = kPi * squared / (leaving * arriving);
      break;
  }
}

void BoundedDensities::start(std::vector<float>& storage, std::uint32_t most) {
  // The storage grows but never shrinks, and r1 points into it, so resizing it during the walk
  // would leave r1 dangling.
  if (storage.size() < std::size_t(most) + 1) storage.resize(std::size_t(most) + 1);
  std::fill_n(storage.begin(), std::size_t(most) + 1, 0.0f);
  r1 = storage.data();
  longest = most;
}

void spreadDensities(TraceRay& ray, const float direction[4], float metres, BoundedDensities* bounded) {
  if (ray.event == 2) return;
  // At 3 m and a cosine of 0.5, g is 2: r2 grows by 18 and r1 by 2.
  const float g = 1.0f / std::fabs(prop::dot3(direction, ray.normal));
  ray.r2 *= metres * metres * g;
  ray.r1 *= g;
  if (bounded) {
    for (std::uint32_t m = 2; m <= bounded->longest; ++m) bounded->r1[m] *= g;
  }
}

void sampleContinuation(TracingThreadState& scratch, const MaterialResponse& material, TraceRay& ray,
                        float direction[4], Continuation& out) {
  // Saved first because sampleHit overwrites both the direction and the ray's normal.
  for (int i = 0; i < 3; ++i) out.arriving[i] = direction[i], out.normal[i] = ray.normal[i];
  out.arriving[3] = out.normal[3] = 0.0f;
  out.density = sampleHit(material, ray, direction, out.weight, scratch.random);
}

bool carryOn(const SurfaceHit& surface, TraceRay& ray, const float direction[4], const Continuation& sampled,
             BoundedDensities* bounded) {
  if (!(sampled.density > 0.0f)) return false;
  const float* arriving = sampled.arriving;
  const float* n = sampled.normal;
  const float density = surfaceDensity(surface, arriving, n, direction, ray.segments);
  // Tested before the ray is touched, so a refused sample leaves its energy and densities as they
  // were.
  if (!(density > 0.0f)) return false;
  const float back[4] = {-direction[0], -direction[1], -direction[2], 0.0f};
  const float reverse[4] = {-arriving[0], -arriving[1], -arriving[2], 0.0f};
  // The same hit walked backwards: in along the reversed new direction, out along the reversed
  // arriving one.
  const float l = surfaceDensity(surface, back, n, reverse, ray.segments);
  for (int b = 0; b < 4; ++b) ray.energy[b] *= sampled.weight[b];
  const float onward = std::fabs(prop::dot3(direction, n)) / density;
  if (bounded) {
    // Each way moves one vertex further: entry m takes entry m - 1 (highest first).
    for (std::uint32_t m = bounded->longest; m >= 2; --m) bounded->r1[m] = (l * bounded->r1[m - 1] + ray.r2) * onward;
  }
  // Needs the old r2, so r2 is replaced last. With l 0.5, r1 2, r2 3 and onward 2, r1 becomes (1 +
  // 3) * 2 = 8.
  ray.r1 = (l * ray.r1 + ray.r2) * onward;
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
