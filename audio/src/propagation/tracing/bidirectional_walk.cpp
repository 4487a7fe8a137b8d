#include "propagation/tracing/bidirectional_walk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <xmmintrin.h>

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
  _mm_storeu_ps(surface.reflectance, _mm_load_ps(w.reflectance));
  _mm_storeu_ps(surface.scattering, _mm_load_ps(w.scattering));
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

// The line from the vertex to a drawn stored vertex: the unit direction, its length
// in scene units and metres, the cosines at both ends and the joined path's delay.
struct StoredJoin {
  float u[4];
  float distance;
  float metres;
  float cL;
  float cS;
  float delay;
};

// Whether the drawn stored vertex can be joined: both surfaces face the line and
// the joined path is within the delays. Its visibility is asked apart.
bool joinStoredVertex(const PathTracingTask& task, const WalkMedium& medium, const TraceRay& ray, std::uint32_t slot,
                      const StoredPick& pick, StoredJoin& out) {
  const WalkVertex& w = *pick.vertex;
  for (int i = 0; i < 3; ++i) out.u[i] = w.position[i] - ray.position[i];
  out.u[3] = 0.0f;
  out.distance = prop::normalise3(out.u);
  out.cL = prop::dot3(out.u, ray.normal);
  out.cS = -prop::dot3(out.u, w.normal);
  if (!(out.cL > 0.0f && out.cS > 0.0f)) return false;
  out.metres = out.distance * medium.metresPerUnit;
  out.delay = w.delay + ray.delay + out.metres * medium.medium->secondsPerMetre;
  return withinDelay(task, slot, out.delay);
}

// The connection to a drawn stored vertex of the source's walks, seen unblocked.
void connectToStoredVertex(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium,
                           const TraceRay& ray, const BoundedDensities& bounded, const SurfaceHit& surface,
                           const VertexSurface& vertexSurface, const float arriving[4], std::uint32_t slot,
                           const StoredPick& pick, const StoredJoin& join) {
  const SourceVertexBuffer& buffer = task.vertices[slot];
  const SourceEntry& source = task.receivers[slot];
  const float q = source.connectionProbability;
  const std::uint32_t rows = buffer.rows;
  const std::uint32_t count = pick.count;
  const std::uint32_t j = pick.j;
  const WalkVertex& w = *pick.vertex;
  const float* u = join.u;
  const float cL = join.cL;
  const float cS = join.cS;
  const float dm = join.metres;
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
  float energy[4];
  travelLoss(medium, ray, dm, energy);
  // Four bands to a lane: the loss times ((((g weight) E_s) E_l) side_l) side_s.
  __m128 f = _mm_mul_ps(_mm_set1_ps(g * weight), _mm_load_ps(w.energy));
  f = _mm_mul_ps(_mm_mul_ps(f, _mm_loadu_ps(ray.energy)), _mm_loadu_ps(listenerSide));
  f = _mm_mul_ps(f, _mm_loadu_ps(sourceSide));
  _mm_storeu_ps(energy, _mm_mul_ps(_mm_loadu_ps(energy), f));
  // Only a path of fewer than two surface vertices keeps both walks' keys; the
  // joined path has at least two.
  sendArrival(task, scratch, slot, ray, energy, join.delay, segments < 2 ? w.key + ray.key : 0u);
}

// The most vertices the source's walks store (0 without stored walks).
std::uint32_t storedReach(const PathTracingTask& task, std::uint32_t slot) {
  return task.vertices && task.vertices[slot].rows ? task.vertices[slot].rowSize : 0u;
}

// The weight of an unblocked next event's connection to a random point on the
// source against the ways with more of the path on the source's side, as far as the
// source's walks store (no walk casts against a source, so none ends on one). From
// the first hit, or with no stored walks, it is the only way and keeps its energy.
void weighNextEvent(const PathTracingTask& task, const TraceRay& ray, const BoundedDensities& bounded,
                    const SurfaceHit& surface, const float arriving[4], std::uint32_t slot, NextEvent& event) {
  const std::uint64_t n = ray.segments;
  const std::uint32_t reach = storedReach(task, slot);
  if (n == 1 || reach == 0) return;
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

// One source's connections of a vertex between their draws and their finish: the
// stored vertex and the next event, each with its visibility ray's bit (0 when
// there is no such connection).
struct SourceConnections {
  StoredPick pick;
  StoredJoin join;
  NextEvent event;
  std::uint32_t storedRay;
  std::uint32_t directRay;
};

// A vertex's connections to the task's sources, as many at a time as one fan of
// visibility rays holds: each source's stored vertex is drawn before its next
// event, and the stored vertices are joined after all the draws (while they come
// from memory); the fan is cast; the arrivals follow in the draws' order.
void connectVertex(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium,
                   const TraceRay& at, const BoundedDensities& bounded, const SurfaceHit& surface,
                   const VertexSurface& vertexSurface, const float arriving[4]) {
  constexpr std::uint32_t kSourcesPerFan = RayFan::kCapacity / 2;
  SourceConnections connections[kSourcesPerFan];
  for (std::uint32_t first = 0; first < task.receiverCount; first += kSourcesPerFan) {
    const std::uint32_t count = std::min(kSourcesPerFan, task.receiverCount - first);
    ConnectionFan fan(at.position, task.rayOffset);
    bool stored[kSourcesPerFan];
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t i = first + k;
      SourceConnections& c = connections[k];
      c.storedRay = c.directRay = 0;
      stored[k] = task.vertices && task.vertices[i].rows && pickStoredVertex(task, scratch, at, i, c.pick);
      c.directRay = drawNextEventRay(task, scratch, medium, at, i, fan, c.event);
    }
    for (std::uint32_t k = 0; k < count; ++k) {
      SourceConnections& c = connections[k];
      if (!stored[k] || !joinStoredVertex(task, medium, at, first + k, c.pick, c.join)) continue;
      c.storedRay = fan.add(c.join.u, c.join.distance);
      prefetchArrival(task, first + k, c.join.delay);
    }
    const std::uint32_t blocked = fan.blockedRays(*task.snapshot);
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t i = first + k;
      SourceConnections& c = connections[k];
      if (c.storedRay && !(blocked & c.storedRay))
        connectToStoredVertex(task, scratch, medium, at, bounded, surface, vertexSurface, arriving, i, c.pick, c.join);
      if (!c.directRay || (blocked & c.directRay)) continue;
      nextEventEnergy(task, medium, at, vertexSurface, arriving, i, c.event);
      weighNextEvent(task, at, bounded, surface, arriving, i, c.event);
      sendArrival(task, scratch, i, at, c.event.energy, c.event.delay, at.key);
    }
  }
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
    connectVertex(task, scratch, medium, at, bounded, surface, vertexSurface, sampled.arriving);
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
