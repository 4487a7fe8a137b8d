/*
 * Implements the steps that the tracer's walks share, from emission to the arrival handed back. A
 * walk starts with emit, and crossDiffractionGeometry may bend it at an edge or let it through. At
 * a surface vertex, drawNextEventRay picks a point on a source and puts its visibility ray into a
 * ConnectionFan, blockedRays casts the fan, nextEventEnergy weighs a clear connection and
 * sendArrival delivers it. Whether the task has a condition decides if arrivals go to the worker's
 * buffer or straight into a group. The steps draw from one random stream per worker, so the order
 * of the draws is part of a repeatable result.
 */
#include "propagation/tracing/walk_steps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <xmmintrin.h>

#include "platform/cpu.h"
#include "propagation/directivity.h"
#include "propagation/emission_sampling.h"
#include "propagation/source_group.h"
#include "propagation/tracing/emitter_sampling.h"
#include "propagation/tracing/material_sampling.h"
#include "propagation/tracing/walk_surface.h"

namespace kyxa::tracing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

bool walkMedium(const PropagationSnapshot& snapshot, WalkMedium& out) {
  // The negated comparisons turn away NaN as well as zero and negative values; the walk later
  // divides by the product of these two numbers.
  if (!snapshot.medium || !(snapshot.medium->secondsPerMetre > 0.0f) || !(snapshot.metresPerUnit > 0.0f)) return false;
  out.medium = snapshot.medium;
  out.metresPerUnit = snapshot.metresPerUnit;
  return true;
}

bool blocked(const PropagationSnapshot& snapshot, const float from[4], const float direction[4], float distance,
             float offset) {
  RayQuery ray;
  for (int i = 0; i < 4; ++i) ray.origin[i] = from[i], ray.direction[i] = direction[i];
  ray.minimum = offset;
  // Stops short of the target so that the target's own surface does not count as a blocker. A
  // distance of 1 with an offset of 0.01 is cast from 0.01 to 0.98.
  ray.maximum = distance - 2.0f * offset;
  // A target within three offsets leaves no range to cast over and counts as visible.
  if (!(ray.maximum > ray.minimum)) return false;
  if (snapshot.caster.castAny) return snapshot.caster.castAny(snapshot.caster.context, ray);
  SurfaceHit surface;
  snapshot.caster.castNearest(snapshot.caster.context, ray, surface);
  return ray.hitIndex >= 0;
}

void emitArrival(const PathTracingTask& task, TracingThreadState& scratch, std::uint32_t slot,
                 const EnergyArrival& arrival) {
  if (task.condition) {
    // Relaxed is enough here, as the worker itself flips fillIndex in streamArrivals.
    ArrivalBuffer& buffer = scratch.arrivals[scratch.fillIndex.load(std::memory_order_relaxed)];
    // The buffer outlives the task, so the receiver is stored as an index into all the active
    // groups, not as the task's own slot.
    buffer.push_back({arrival, task.receiverBase + slot});
    // The collector last read the lines a few arrivals on: asked for writable now,
    // the stores that reach them do not hold up the ones behind them.
    constexpr std::size_t kAhead = 8;
    if (buffer.size() + kAhead < buffer.capacity()) prefetchForWrite(buffer.data() + buffer.size() + kAhead);
  } else if (SourceGroup* group = task.results[slot]) {
    group->response.addArrival(arrival);
  }
}

void prefetchArrival(const PathTracingTask& task, std::uint32_t slot, float delay) {
  // While results stream, the worker leaves the groups alone, so there is nothing to fetch.
  if (task.condition || !task.results || !task.results[slot]) return;
  EnergyArrival arrival{};
  arrival.time = delay;
  task.results[slot]->response.prefetchArrival(arrival);
}

void reseed(const TracingContext& context, const PathTracingTask& task, TracingThreadState& scratch) {
  if (!context.deterministic) return;
  // The seed depends on the task and not on the thread, so it does not matter which worker picks
  // the task up. The multiplier is odd, so different first rays of one target give different
  // seeds.
  scratch.random = Random((std::uint64_t(task.counterIndex) << 40) ^ (task.firstRay * 0x9E3779B97F4A7C15ull) ^ 0x200);
}

void streamArrivals(const PathTracingTask& task, TracingThreadState& scratch) {
  const std::uint32_t fill = scratch.fillIndex.load(std::memory_order_relaxed);
  if (scratch.arrivals[fill].size() < TracingThreadState::kStreamBlock) return;
  // With the other buffer still undrained, the worker does not wait: it goes on filling this one
  // past the block size and tries again after a later ray.
  if (scratch.pending.load(std::memory_order_acquire) == 0) {
    // The index flips before pending rises, so a reader that acquires the raised count also sees
    // the new index and drains the buffer the worker has left.
    scratch.fillIndex.store(fill ^ 1u, std::memory_order_release);
    scratch.pending.fetch_add(1, std::memory_order_acq_rel);
  }
  // Notifying under the lock keeps the wake from falling between a waiter's check and its sleep,
  // if it checks under the same lock.
  task.condition->lock();
  task.condition->notifyAll();
  task.condition->unlock();
}

TracingThreadState* workerState(TracingContext& context, const PathTracingTask& task) {
  if (task.ownState) return task.ownState;
  // Without a pool the index is the largest value, which fails the bound below; runJob skips the
  // task when it gets no state.
  const std::uint64_t index = context.pool ? context.pool->getCurrentThreadIndex() : ~0ull;
  return index < context.threads.size() ? context.threads[index].get() : nullptr;
}

void emit(const PathTracingTask& task, Random& random, const WalkMedium& medium, bool squared, float point[4],
          float direction[4], float energy[4], float local[4], float* density, float* areaDensity) {
  float localPoint[4];
  float weight[4];
  sampleEmission(*task.origin, random, localPoint, local, weight, density, areaDensity);
  task.origin->toWorld(localPoint, point);
  task.origin->toWorldDirection(local, direction);
  prop::normalise3(direction);
  const float p = *density;
  // A density of 0.25 multiplies the energy by 4, or by 16 when squared. A density of zero gives a
  // ray without energy instead of a division by zero.
  const float scale = p > 0.0f ? medium.medium->energyScale * task.energyScale / (squared ? p * p : p) : 0.0f;
  for (int b = 0; b < 4; ++b) energy[b] = weight[b] * scale;
  // A directional origin sends each ray out with its gain towards the ray.
  if (task.origin->directivityMode != 0) {
    float gains[4];
    evaluateLocalDirectivity(*task.origin, local, gains);
    for (int b = 0; b < 4; ++b) energy[b] *= gains[b];
  }
}

std::uint32_t emissionFlags(const PathTracingTask& task, Random& random) {
  // Returns before the draw, so a bounce limit of 0 takes no number from the stream.
  if (task.bounceLimit == 0) return kSkipQuads;
  return random.uniform(0.0f, 1.0f) <= 0.5f ? 0u : kSkipQuads;
}

bool crossDiffractionGeometry(const PathTracingTask& task, TracingThreadState& scratch, TraceRay& at,
                              const RayQuery& ray, const SurfaceHit& surface, float direction[4], ChainConnection connect) {
  const PropagationSnapshot& snapshot = *task.snapshot;
  if (surface.reference >= snapshot.objectReferences.size() || !snapshot.objectReferences[surface.reference].edgeData())
    return false;
  const float* n = at.normal;
  const float eps = task.rayOffset;
  float hitPoint[4];
  for (int i = 0; i < 4; ++i) hitPoint[i] = at.position[i] + ray.maximum * direction[i];
  DiffractionPath& path = scratch.path;
  // The event is tested first, so a hit after a reflection or transmission uses up no random
  // number.
  if ((at.event == 0 || at.event == 2) && scratch.random.uniform(0.0f, 1.0f) < 0.5f) {
    DiffractionHit hit;
    for (int i = 0; i < 4; ++i) hit.origin[i] = at.position[i], hit.direction[i] = direction[i], hit.normal[i] = n[i];
    hit.distance = ray.maximum;
    hit.rayOffset = eps;
    hit.reference = surface.reference;
    hit.edgeIndex = std::uint32_t(ray.hitIndex);
    hit.event = at.event;
    hit.medium = snapshot.medium;
    if (path.appendHitEdge(snapshot, hit)) {
      // A streaming worker records into its own cache, as other workers run at the same time; the
      // caches are merged at collection.
      PathCache* cache = task.condition ? &scratch.paths : task.pathCache;
      // Connects the chain before the ray is resampled. Without a cache the connection is skipped,
      // but the ray still diffracts.
      if (cache) connect(task, *cache, scratch);
      resampleAfterDiffraction(task, at, direction, path.vertices[path.count - 1], scratch.random);
      at.event = 2;
      if (path.count >= task.bounceLimit) at.flags |= kSkipQuads;
      return true;
    }
  }
  // Passing through, also when the edge was refused: the normal faces the arriving ray, so this
  // puts the point behind the surface, where the next cast cannot hit it again.
  for (int i = 0; i < 3; ++i) at.position[i] = hitPoint[i] - 2.0f * eps * n[i];
  return true;
}

bool withinDelay(const PathTracingTask& task, std::uint32_t slot, float delay) {
  const SourceGroup* group = task.results ? task.results[slot] : nullptr;
  // Without a group the direct delay is 0, and the limit counts from the emission. With a direct
  // delay of 0.1 and a limit of 1.0, a path of 1.05 passes.
  const float direct = group ? group->published.minimumDelay : 0.0f;
  return delay - direct <= task.receivers[slot].maximumDelay;
}

ConnectionFan::ConnectionFan(const float from[4], float offset) {
  for (int i = 0; i < 4; ++i) fan_.origin[i] = from[i];
  fan_.minimum = offset;
  // The default mask is the one `blocked` casts with, so both ways see the same surfaces.
  fan_.mask = RayQuery{}.mask;
  fan_.count = 0;
}

std::uint32_t ConnectionFan::blockedRays(const PropagationSnapshot& snapshot) const {
  std::uint32_t hits = 0;
  if (snapshot.caster.castAnyFan) {
    if (fan_.count) hits = snapshot.caster.castAnyFan(snapshot.caster.context, fan_);
  } else {
    for (std::uint32_t r = 0; r < fan_.count; ++r)
      if (blocked(snapshot, fan_.origin, fan_.direction[r], distance_[r], fan_.minimum)) hits |= 1u << r;
  }
  std::uint32_t out = 0;
  // Rays too short to cast took a bit in add but no place in the fan, so positions are mapped back
  // to bits. If the second of three was too short, a hit on fan ray 1 answers bit 4.
  for (std::uint32_t left = hits & fan_.all(); left; left &= left - 1) out |= bit_[__builtin_ctz(left)];
  return out;
}

namespace {

// Draws the next event's point; false when there is none to connect to.
bool drawNextEvent(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium,
                   const TraceRay& ray, std::uint32_t slot, NextEvent& out) {
  const SourceEntry& source = task.receivers[slot];
  const float q = source.connectionProbability;
  // A source with probability 0 never passes. On any false return `out` may be unset or half
  // filled.
  if (!(q > scratch.random.uniform(0.0f, 1.0f))) return false;
  float local[4];
  source.toLocal(ray.position, local);
  float sampleLocal[4];
  float directionLocal[4];
  float density = 0.0f;
  sampleEmitterPoint(source, local, scratch.random, sampleLocal, directionLocal, out.emission, density,
                     out.inverseArea);
  if (!(density > 0.0f)) return false;
  float sample[4];
  source.toWorld(sampleLocal, sample);
  // Holding q here makes up for the connections not drawn: at q = 0.25 the ones that are drawn
  // weigh four times as much.
  out.area = medium.metresPerUnit * medium.metresPerUnit * density * q;
  for (int i = 0; i < 3; ++i) out.toward[i] = sample[i] - ray.position[i];
  out.toward[3] = 0.0f;
  out.distance = prop::normalise3(out.toward);
  // A point has no surface to face the vertex with: no outward direction.
  if (isPointEmitter(source.radius, source.primitiveCount)) {
    for (float& c : out.emitterDirection) c = 0.0f;
  } else {
    source.toWorldDirection(directionLocal, out.emitterDirection);
    out.emitterDirection[3] = 0.0f;
    prop::normalise3(out.emitterDirection);
  }
  out.cosine = prop::dot3(out.toward, ray.normal);
  // The normal faces the arriving ray, so a point level with or behind the surface is dropped
  // before a cast is spent on it.
  if (!(out.cosine > 0.0f)) return false;
  out.metres = out.distance * medium.metresPerUnit;
  out.delay = ray.delay + out.metres * medium.medium->secondsPerMetre;
  return withinDelay(task, slot, out.delay);
}

}  // namespace

std::uint32_t drawNextEventRay(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium,
                               const TraceRay& ray, std::uint32_t slot, ConnectionFan& fan, NextEvent& out) {
  // Bits from add are never 0, so 0 clearly means that no ray was added.
  if (!drawNextEvent(task, scratch, medium, ray, slot, out)) return 0;
  prefetchArrival(task, slot, out.delay);
  return fan.add(out.toward, out.distance);
}

void nextEventEnergy(const PathTracingTask& task, const WalkMedium& medium, const TraceRay& ray,
                     const VertexSurface& vertexSurface, const float arriving[4], std::uint32_t slot, NextEvent& out) {
  const SourceEntry& source = task.receivers[slot];
  float response[4];
  vertexResponse(ray, vertexSurface, arriving, out.toward, response);
  float gains[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (source.directivityMode != 0) {
    // The gain is taken for the direction in which the sound leaves the source, from the source to
    // the vertex.
    const float back[3] = {-out.toward[0], -out.toward[1], -out.toward[2]};
    evaluateDirectivity(source, back, gains);
  }
  // The sampled emission is an exitance (0.25 for a point): over pi it is the
  // intensity the vertex receives, 1/(4 pi) for a point as in the source walks'
  // emission and the direct sound.
  const float spread = out.cosine / (kPi * out.area);
  float loss[4];
  // The walk sums its attenuation apart from ray.energy, so the loss of the whole path is applied
  // here, once.
  travelLoss(medium, ray, out.metres, loss);
  // Four bands to a lane, each product in the order e I spread loss response gain.
  __m128 e = _mm_mul_ps(_mm_loadu_ps(out.emission), _mm_loadu_ps(ray.energy));
  e = _mm_mul_ps(_mm_mul_ps(e, _mm_set1_ps(spread)), _mm_loadu_ps(loss));
  _mm_storeu_ps(out.energy, _mm_mul_ps(_mm_mul_ps(e, _mm_loadu_ps(response)), _mm_loadu_ps(gains)));
}

void travelLoss(const WalkMedium& medium, const TraceRay& ray, float metres, float loss[4]) {
  // The aligned store below needs 16 bytes. With 0.01 per metre over 50 m after a sum of 0.5, the
  // exponent is 1.
  alignas(16) float exponent[4];
  _mm_store_ps(exponent, _mm_add_ps(_mm_mul_ps(_mm_set1_ps(metres), _mm_loadu_ps(medium.medium->attenuation)),
                                    _mm_loadu_ps(ray.attenuation)));
  prop::clampedExp4(exponent, loss);
}

void sendArrival(const PathTracingTask& task, TracingThreadState& scratch, std::uint32_t slot, const TraceRay& ray,
                 const float energy[4], float delay, std::uint32_t key) {
  EnergyArrival arrival{};
  // min(e, floor) per band: the floor when it is smaller, else e (NaN stays).
  _mm_storeu_ps(arrival.bandEnergies, _mm_min_ps(_mm_loadu_ps(ray.floor), _mm_loadu_ps(energy)));
  // The direction is the walk's first one, however often the path has turned since.
  arrival.x = ray.emission[0];
  arrival.y = ray.emission[1];
  arrival.z = ray.emission[2];
  arrival.time = delay;
  arrival.pathId = key;
  emitArrival(task, scratch, slot, arrival);
}

}  // namespace kyxa::tracing
