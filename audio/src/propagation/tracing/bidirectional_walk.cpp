#include "propagation/tracing/bidirectional_walk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "propagation/source_group.h"
#include "propagation/tracing/chain_connection.h"
#include "propagation/tracing/emitter_sampling.h"
#include "propagation/tracing/walk_densities.h"
#include "propagation/tracing/walk_steps.h"
#include "propagation/tracing/walk_surface.h"

namespace kyxa {

using namespace tracing;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

SurfaceHit storedSurface(const WalkVertex& w) {
  SurfaceHit surface;
  for (int b = 0; b < 4; ++b) surface.reflectance[b] = w.reflectance[b], surface.scattering[b] = w.scattering[b];
  return surface;
}

// What a stored vertex's surface (no transmission kept) sends towards `out` for a
// ray arriving along `arriving` after `joined` casts: its material is only worked
// out for the first two casts, the diffuse reflectance after needs none.
float storedResponse(const WalkVertex& w, const SurfaceHit& stored, const float arriving[4], const float out[4],
                     std::uint64_t joined, float response[4]) {
  if (joined >= 3) return diffuseResponse(w.reflectance, stored.transmission, 0.0f, w.normal, arriving, out, response);
  VertexSurface surface;
  hitMaterial(stored, surface.material);
  std::copy_n(w.normal, 4, surface.normal);
  return surfaceResponse(surface, arriving, out, joined, response);
}

// A stored vertex drawn for a connection: its row's vertex count and its index in
// the row.
struct StoredPick {
  const WalkVertex* vertex;
  std::uint32_t count;
  std::uint32_t j;
};

// Draws the stored vertex of the source's walks that a connection joins (a random
// row, a random vertex of it), with the connection probability; false when there is
// none. The vertex is asked of the memory: the caller has other work meanwhile.
bool pickStoredVertex(const PathTracingTask& task, TracingThreadState& scratch, const TraceRay& ray,
                      std::uint32_t slot, StoredPick& out) {
  const SourceVertexBuffer& buffer = task.vertices[slot];
  const SourceEntry& source = task.receivers[slot];
  const float q = source.connectionProbability;
  if (!(scratch.random.uniform(0.0f, 1.0f) <= q)) return false;
  const std::uint32_t rows = buffer.rows;
  const std::uint32_t row = std::min(std::uint32_t(scratch.random.uniform(0.0f, 1.0f) * float(rows)), rows - 1);
  const std::uint32_t count = buffer.counts[row];
  if (count == 0) return false;
  const std::uint32_t j = std::min(std::uint32_t(scratch.random.uniform(0.0f, 1.0f) * float(count)), count - 1);
  if (!(ray.segments + j < task.segmentBudget)) return false;
  out.vertex = buffer.row(row) + j;
  out.count = count;
  out.j = j;
  __builtin_prefetch(out.vertex);
  __builtin_prefetch(reinterpret_cast<const char*>(out.vertex) + sizeof(WalkVertex) - 1);
  return true;
}

// The connection to a drawn stored vertex of the source's walks.
void connectToStoredVertex(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium,
                           const TraceRay& ray, const BoundedDensities& bounded, const SurfaceHit& surface,
                           const VertexSurface& vertexSurface, const float arriving[4], std::uint32_t slot,
                           const StoredPick& pick) {
  const SourceVertexBuffer& buffer = task.vertices[slot];
  const SourceEntry& source = task.receivers[slot];
  const float q = source.connectionProbability;
  const std::uint32_t rows = buffer.rows;
  const std::uint32_t count = pick.count;
  const std::uint32_t j = pick.j;
  const WalkVertex& w = *pick.vertex;
  float u[4] = {w.position[0] - ray.position[0], w.position[1] - ray.position[1], w.position[2] - ray.position[2], 0.0f};
  const float d = prop::normalise3(u);
  const float cL = prop::dot3(u, ray.normal);
  const float cS = -prop::dot3(u, w.normal);
  if (!(cL > 0.0f && cS > 0.0f)) return;
  const float dm = d * medium.metresPerUnit;
  const float delay = w.delay + ray.delay + dm * medium.medium->secondsPerMetre;
  if (!withinDelay(task, slot, delay)) return;
  if (blocked(*task.snapshot, ray.position, u, d, task.rayOffset)) return;
  float listenerSide[4];
  const float listenerForward = vertexResponse(ray, vertexSurface, arriving, u, listenerSide);
  const float back[4] = {-u[0], -u[1], -u[2], 0.0f};
  const float reverse[4] = {-arriving[0], -arriving[1], -arriving[2], 0.0f};
  const float listenerReverse = surfaceDensity(surface, back, ray.normal, reverse, ray.segments);
  // The stored vertex's side counts the casts of both walks.
  const std::uint64_t joined = ray.segments + j;
  const SurfaceHit stored = storedSurface(w);
  const float sourceArriving[4] = {-w.incoming[0], -w.incoming[1], -w.incoming[2], 0.0f};
  float sourceSide[4];
  const float sourceForward = storedResponse(w, stored, sourceArriving, back, joined, sourceSide);
  const float sourceReverse = surfaceDensity(stored, u, w.normal, w.incoming, joined);
  const float squared = dm * dm;
  // The balance of the ways this path can be built: the densities of the ways with
  // more of it on the listener's side and on the source's (as far as a source walk
  // stores, the row size), against this one's. Over the ways of a path the weights
  // sum to 1.
  const std::uint64_t segments = ray.segments + 1 + j;
  const std::uint32_t further = buffer.rowSize > j + 1 ? buffer.rowSize - (j + 1) : 0u;
  const float sourceWard = further ? (ray.r2 + bounded.upTo(further) * listenerReverse) * sourceForward * cL : 0.0f;
  const float others = ((w.r2 + w.r1 * sourceReverse) * listenerForward * cS + sourceWard) / squared;
  const float weight = 1.0f / (others + 1.0f);
  // One vertex of one row stands for all rows' vertices: R c over the chance q. Both
  // walks' emissions carry the medium's energy scale: divided out once (a zero
  // medium carries nothing).
  const float scale = medium.medium->energyScale;
  const float g = scale > 0.0f ? cS * cL * (float(rows) * float(count) / scale) / (squared * q) : 0.0f;
  float exponent[4];
  for (int b = 0; b < 4; ++b) exponent[b] = dm * medium.medium->attenuation[b] + ray.attenuation[b];
  float energy[4];
  prop::clampedExp4(exponent, energy);
  for (int b = 0; b < 4; ++b) energy[b] *= g * weight * w.energy[b] * ray.energy[b] * listenerSide[b] * sourceSide[b];
  // Only a path of fewer than two surface vertices keeps both walks' keys; the
  // joined path has at least two.
  sendArrival(task, scratch, slot, ray, energy, delay, segments < 2 ? w.key + ray.key : 0u);
}

// The most vertices the source's walks store (0 without stored walks).
std::uint32_t storedReach(const PathTracingTask& task, std::uint32_t slot) {
  return task.vertices && task.vertices[slot].rows ? task.vertices[slot].rowSize : 0u;
}

// The next-event connection to a random point on the source, weighted against the
// ways with more of the path on the source's side, as far as the source's walks
// store (no walk casts against a source, so none ends on one). From the first hit,
// or with no stored walks, it is the only way and keeps its energy. False when there
// is none.
bool connectToSource(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium,
                     const TraceRay& ray, const BoundedDensities& bounded, const SurfaceHit& surface,
                     const VertexSurface& vertexSurface, const float arriving[4], std::uint32_t slot, NextEvent& event) {
  if (!nextEvent(task, scratch, medium, ray, vertexSurface, arriving, slot, event)) return false;
  const std::uint64_t n = ray.segments;
  const std::uint32_t reach = storedReach(task, slot);
  if (n != 1 && reach != 0) {
    // The source walk's density of the emitting point's direction over the area
    // density there (the point's 1 / (4 pi) is in I): a cosine lobe's cos / pi for a
    // glowing sphere, unless seen as a point from here.
    const SourceEntry& source = task.receivers[slot];
    float emitterFactor = std::fabs(prop::dot3(event.toward, event.emitterDirection));
    if (isPointEmitter(source.radius, source.primitiveCount)) {
      emitterFactor = 1.0f;
    } else if (glowingSphere(source)) {
      float local[4];
      source.toLocal(ray.position, local);
      emitterFactor = viewSphere(source.localCentre, source.radius, local).kind == SphereView::kAsPoint ? 1.0f : kPi;
    }
    const float back[4] = {-event.toward[0], -event.toward[1], -event.toward[2], 0.0f};
    const float reverse[4] = {-arriving[0], -arriving[1], -arriving[2], 0.0f};
    const float listenerReverse = surfaceDensity(surface, back, ray.normal, reverse, ray.segments);
    const float others =
        event.cosine * event.inverseArea / (emitterFactor * event.area) * (bounded.upTo(reach) * listenerReverse + ray.r2);
    const float weight = 1.0f / (others + 1.0f);
    for (float& e : event.energy) e *= weight;
  }
  return true;
}

}  // namespace

std::uint64_t walkFromListenerBidirectional(const PathTracingTask& task, TracingThreadState& scratch) {
  WalkMedium medium;
  if (!walkMedium(*task.snapshot, medium)) return 0;
  TraceRay ray{};
  float direction[4];
  emitWithDensities(task, scratch, medium, true, ray, direction);
  BoundedDensities bounded;
  std::uint32_t reach = 0;
  for (std::uint32_t i = 0; i < task.receiverCount; ++i) reach = std::max(reach, storedReach(task, i));
  bounded.start(scratch.boundedDensities, reach);
  DiffractionPath& path = scratch.path;
  auto cross = [&](TraceRay& at, const RayQuery& cast, const SurfaceHit& surface, float next[4]) {
    spreadDensities(at, next, cast.maximum * medium.metresPerUnit, &bounded);
    return crossDiffractionGeometry(task, scratch, at, cast, surface, next, connectChainToSources);
  };
  return walk(task, medium, ray, direction, cross, [&](TraceRay& at, const SurfaceHit& surface, float next[4]) {
    if (at.event == 2) path.attenuateRay(*task.snapshot, at.energy, at.attenuation, &at.delay);
    // The material and the normal the sample leaves by: the connections share them.
    VertexSurface vertexSurface;
    hitMaterial(surface, vertexSurface.material);
    Continuation sampled;
    sampleContinuation(scratch, vertexSurface.material, at, next, sampled);
    std::copy_n(at.normal, 4, vertexSurface.normal);
    // Each source's stored vertex is drawn first and joined after the next event
    // (while it comes from memory); the arrivals keep the draws' order.
    for (std::uint32_t i = 0; i < task.receiverCount; ++i) {
      StoredPick pick{};
      const bool stored = task.vertices && task.vertices[i].rows && pickStoredVertex(task, scratch, at, i, pick);
      NextEvent event;
      const bool direct =
          connectToSource(task, scratch, medium, at, bounded, surface, vertexSurface, sampled.arriving, i, event);
      if (stored)
        connectToStoredVertex(task, scratch, medium, at, bounded, surface, vertexSurface, sampled.arriving, i, pick);
      if (direct) sendArrival(task, scratch, i, at, event.energy, event.delay, at.key);
    }
    if (!carryOn(surface, at, next, sampled, &bounded)) return false;
    for (int i = 0; i < 4; ++i) path.start[i] = at.position[i];
    return true;
  });
}

void runBidirectionalListenerRays(const PathTracingTask& task, TracingThreadState& scratch) {
  runRays(task, scratch, [&](std::uint64_t) { return walkFromListenerBidirectional(task, scratch); });
}

void listenerWalkJob(TracingContext& context, const PathTracingTask& task) {
  runJob(context, task, runBidirectionalListenerRays);
}

}  // namespace kyxa
