#pragma once

#include <cstdint>

#include "propagation/propagation_snapshot.h"
#include "propagation/tracing/reflection_key.h"
#include "propagation/tracing/tracing_task.h"
#include "propagation/tracing/walk_surface.h"
#include "propagation/vector_math.h"

// What the walks of the tracer share: the walk's state, its medium, the casts and
// the ways results and jobs come back.

namespace kyxa::tracing {

// Where a walk stands after a hit: the point, the normal facing the arriving ray,
// the band energy, the attenuation sum, the delay, the energy floor, the last event
// (0 emitted, 1 reflected, 2 diffracted, 3 transmitted), the casts made, the
// running densities of the bidirectional walks, the path key of the reflections on
// the first two casts (0 after), the medium the ray travels in and the one around
// the bodies, whether the last hit was on the front face of a closed body's
// surface, and the cast flags (the mask of the ray's next cast).
struct TraceRay {
  float position[4];
  float normal[4];
  float energy[4];
  float attenuation[4];
  float floor[4];
  float emission[4];  // the first direction, in the listener's frame
  float delay;
  std::uint32_t event;
  std::uint64_t segments;
  float r1;
  float r2;
  std::uint32_t key;
  const PropagationMedium* medium;
  const PropagationMedium* outerMedium;
  bool frontFace;
  bool closedHit;
  std::uint32_t flags;
};

struct WalkMedium {
  const PropagationMedium* medium;
  float metresPerUnit;
};

bool walkMedium(const PropagationSnapshot& snapshot, WalkMedium& out);

// True when a surface lies between the point and the distance along the direction.
bool blocked(const PropagationSnapshot& snapshot, const float from[4], const float direction[4], float distance,
             float offset);
// One arrival for the task's receiver slot: into the worker's buffer when results
// stream, else into the group.
void emitArrival(const PathTracingTask& task, TracingThreadState& scratch, std::uint32_t slot,
                 const EnergyArrival& arrival);
// Reseeds the worker's stream from the task's target and first ray when results
// must repeat.
void reseed(const TracingContext& context, const PathTracingTask& task, TracingThreadState& scratch);
// Streams a full buffer back: switches buffers when the collector has drained the
// other one, and wakes the collector either way.
void streamArrivals(const PathTracingTask& task, TracingThreadState& scratch);
// The state of a task's rays: its own when the dispatch runs it itself, else the
// calling worker's; none for a thread outside the pool (a job that a pool stopped
// during the update runs on the adding thread is dropped, as its queued ones are).
TracingThreadState* workerState(TracingContext& context, const PathTracingTask& task);
// Emission from the task's origin: a world point and unit direction, the band
// energy over the density (squared for listener walks) weighed by the origin's
// directivity towards the ray, the direction in the origin's own frame, and the
// emission's density and area density.
void emit(const PathTracingTask& task, Random& random, const WalkMedium& medium, bool squared, float point[4],
          float direction[4], float energy[4], float local[4], float* density, float* areaDensity);

// The visibility rays of one vertex's connections, cast together: each from the
// vertex along its unit direction to its target, short of both ends by the ray
// offset, as `blocked` casts one.
class ConnectionFan {
 public:
  ConnectionFan(const float from[4], float offset);
  // Adds a ray (the fan must not be full); answers its bit in the mask of
  // `blockedRays`.
  std::uint32_t add(const float direction[4], float distance) {
    const std::uint32_t bit = 1u << added_++;
    const float maximum = distance - 2.0f * fan_.minimum;
    if (!(maximum > fan_.minimum)) return bit;  // no range: nothing can block it
    const std::uint32_t r = fan_.count++;
    for (int i = 0; i < 4; ++i) fan_.direction[r][i] = direction[i];
    fan_.maximum[r] = maximum;
    distance_[r] = distance;
    bit_[r] = bit;
    return bit;
  }
  // The added rays that a surface lies on, as a mask.
  std::uint32_t blockedRays(const PropagationSnapshot& snapshot) const;

 private:
  RayFan fan_;  // the added rays with a distance range to cast over
  float distance_[RayFan::kCapacity];
  std::uint32_t bit_[RayFan::kCapacity];  // each cast ray's bit
  std::uint32_t added_ = 0;
};

// The next-event estimate of a surface vertex for the source in a task's slot,
// drawn with the source's connection probability q towards a random point on the
// source facing the vertex, within the delays: the unit direction towards the point
// and its distance (scene units), the cosine at the vertex, the distance in metres,
// the delay, the sampling's m^2 p q and inverse area, the emitter's outward
// direction there (zero for a point source, which has none) and the sampled
// emission. Once the point is seen unblocked, its band energy (before the floor).
struct NextEvent {
  float energy[4];
  float toward[4];
  float emitterDirection[4];
  float emission[4];
  float distance;
  float delay;
  float cosine;
  float metres;
  float area;
  float inverseArea;
};
// The band energy of a drawn next event whose point is unblocked.
void nextEventEnergy(const PathTracingTask& task, const WalkMedium& medium, const TraceRay& ray,
                     const VertexSurface& vertexSurface, const float arriving[4], std::uint32_t slot, NextEvent& out);
// Draws the next event and, when there is one, adds its visibility ray to the
// vertex's fan and asks for its arrival's sample: the ray's bit, 0 without one.
std::uint32_t drawNextEventRay(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium,
                               const TraceRay& ray, std::uint32_t slot, ConnectionFan& fan, NextEvent& out);
// exp(-(a m + A)) per band: the losses of the medium's attenuation a over m metres
// after the walk's attenuation sum A.
void travelLoss(const WalkMedium& medium, const TraceRay& ray, float metres, float loss[4]);
// When arrivals go straight into the groups (no streaming): asks the memory for the
// fine sample that an arrival at the delay adds to, while the connection's cast
// runs.
void prefetchArrival(const PathTracingTask& task, std::uint32_t slot, float delay);
// The arrival of the energy (capped by the walk's floor) at the delay, from the
// walk's emission direction, with its path key (0: no identified path).
void sendArrival(const PathTracingTask& task, TracingThreadState& scratch, std::uint32_t slot, const TraceRay& ray,
                 const float energy[4], float delay, std::uint32_t key);

// The delay test of a connection to the source in a task's slot: the path's delay
// after its group's direct path within the source's maximum delay.
bool withinDelay(const PathTracingTask& task, std::uint32_t slot, float delay);

// The cast flags of an emitted walk: kSkipQuads, or with a bounce limit other than
// 0 none on a draw u <= 1/2.
std::uint32_t emissionFlags(const PathTracingTask& task, Random& random);

// Connects a walk's diffraction chain to the task's receivers.
using ChainConnection = void (*)(const PathTracingTask& task, PathCache& cache, TracingThreadState& scratch);

// A hit on geometry that carries diffraction edges: with probability 1/2 (right
// after the emission or a diffraction) the hit becomes the chain's next vertex,
// which is connected to the receivers and sends the ray on behind the edge; else
// the ray passes through. False for any other hit.
bool crossDiffractionGeometry(const PathTracingTask& task, TracingThreadState& scratch, TraceRay& at,
                              const RayQuery& ray, const SurfaceHit& surface, float direction[4], ChainConnection connect);

// Casts from the vertex until a miss, the segment budget or the delay limit. At
// every hit (normal facing the ray) the crossing may take the ray on; otherwise the
// vertex moves there (attenuation and delay added, the plane added to the path key
// on the first two casts, the key cleared after) and the step picks the next
// direction, or ends the walk. Answers the casts made.
// Each cast is made with the ray's flags as its mask; bit 1 (kSkipQuads) makes it
// pass the diffraction quads by. The bit is set from cast 4 B on (B the bounce
// limit), after a reflection and after a diffraction that brings the chain to B
// edges.
inline constexpr std::uint32_t kSkipQuads = 2;

template <class Cross, class Step>
std::uint64_t walk(const PathTracingTask& task, const WalkMedium& medium, TraceRay& vertex, float direction[4],
                   Cross&& cross, Step&& step) {
  const PropagationSnapshot& snapshot = *task.snapshot;
  std::uint64_t n = 0;
  if (!vertex.medium) vertex.medium = vertex.outerMedium = medium.medium;
  while (n < task.segmentBudget && vertex.delay < task.maximumDelay) {
    // A medium without a speed of sound (a body's inside left unset) carries the
    // sound like the walk's own.
    const PropagationMedium& current = vertex.medium->secondsPerMetre > 0.0f ? *vertex.medium : *medium.medium;
    const float unitsPerSecond = 1.0f / (current.secondsPerMetre * medium.metresPerUnit);
    RayQuery ray;
    for (int i = 0; i < 4; ++i) ray.origin[i] = vertex.position[i], ray.direction[i] = direction[i];
    if (n >= 4 * task.bounceLimit) vertex.flags |= kSkipQuads;
    ray.mask = vertex.flags;
    ray.minimum = task.rayOffset;
    ray.maximum = unitsPerSecond * (task.maximumDelay - vertex.delay);
    SurfaceHit surface;
    snapshot.caster.castNearest(snapshot.caster.context, ray, surface);
    vertex.segments = ++n;
    if (ray.hitIndex < 0) break;
    for (int i = 0; i < 4; ++i) vertex.normal[i] = surface.normal[i];
    prop::normalise3(vertex.normal);
    vertex.frontFace = prop::dot3(vertex.normal, direction) <= 0.0f;
    if (!vertex.frontFace) {
      for (float& c : vertex.normal) c = -c;
    }
    vertex.closedHit = surface.closedBody;
    if (cross(vertex, ray, surface, direction)) continue;
    for (int i = 0; i < 3; ++i) vertex.position[i] += direction[i] * ray.maximum;
    const float metres = ray.maximum * medium.metresPerUnit;
    for (int b = 0; b < 4; ++b) vertex.attenuation[b] += metres * current.attenuation[b];
    vertex.delay += metres * current.secondsPerMetre;
    vertex.key = n <= 2 ? vertex.key + reflectionKeyTerm(snapshot, surface, vertex.position, vertex.normal) : 0u;
    if (!step(vertex, surface, direction)) break;
    vertex.flags |= kSkipQuads;
  }
  return n;
}

// The task's rays, ray i through the walk; after each walk full buffers stream back
// when results stream. The casts are added to the task's target counter.
template <class Walk>
void runRays(const PathTracingTask& task, TracingThreadState& scratch, Walk&& walkRay) {
  std::uint64_t casts = 0;
  for (std::uint64_t r = 0; r < task.rayCount; ++r) {
    casts += walkRay(r);
    if (task.condition) streamArrivals(task, scratch);
  }
  if (task.counterIndex < scratch.counters.size()) scratch.counters[task.counterIndex].segments += std::int64_t(casts);
}

// A job kernel: the calling worker's state (reseeded when results must repeat)
// through the ray loop.
template <class Run>
void runJob(TracingContext& context, const PathTracingTask& task, Run&& run) {
  TracingThreadState* state = workerState(context, task);
  if (state) {
    reseed(context, task, *state);
    run(task, *state);
  }
}

}  // namespace kyxa::tracing
