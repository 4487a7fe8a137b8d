#include "propagation/tracing/listener_walk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "propagation/emission_sampling.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "propagation/tracing/chain_connection.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Where a walk stands after a hit: the point, the normal facing the arriving ray,
// the band energy, the attenuation sum, the delay, the energy floor and the last
// event (0 emitted, 1 reflected, 2 diffracted).
struct TraceRay {
  float position[4];
  float normal[4];
  float energy[4];
  float attenuation[4];
  float floor[4];
  float emission[4];  // the first direction, in the listener's frame
  float delay;
  std::uint32_t event;
};

struct WalkMedium {
  const PropagationMedium* medium;
  float metresPerUnit;
  float unitsPerSecond;  // scene units travelled per second
};

bool walkMedium(const PropagationSnapshot& snapshot, WalkMedium& out) {
  if (!snapshot.medium || !(snapshot.medium->secondsPerMetre > 0.0f) || !(snapshot.metresPerUnit > 0.0f)) return false;
  out.medium = snapshot.medium;
  out.metresPerUnit = snapshot.metresPerUnit;
  out.unitsPerSecond = 1.0f / (snapshot.medium->secondsPerMetre * snapshot.metresPerUnit);
  return true;
}

// Two unit vectors completing the normal to a right-handed frame.
void tangentFrame(const float n[4], float t1[4], float t2[4]) {
  if (std::fabs(n[0]) > std::fabs(n[2])) {
    t1[0] = -n[1], t1[1] = n[0], t1[2] = 0.0f;
  } else {
    t1[0] = 0.0f, t1[1] = -n[2], t1[2] = n[1];
  }
  t1[3] = 0.0f;
  prop::normalise3(t1);
  t2[0] = t1[1] * n[2] - t1[2] * n[1];
  t2[1] = t1[2] * n[0] - t1[0] * n[2];
  t2[2] = t1[0] * n[1] - t1[1] * n[0];
  t2[3] = 0.0f;
}

// A direction about an axis with density (k + 1) / (2 pi) cos^k of the angle: k = 1
// about the normal is the cosine lobe.
void lobeDirection(Random& random, const float axis[4], float exponent, float out[4]) {
  const float u1 = random.uniform(0.0f, 1.0f);
  const float u2 = random.uniform(0.0f, 1.0f);
  const float z = std::pow(1.0f - u1, 1.0f / (exponent + 1.0f));
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const float phi = 2.0f * kPi * u2;
  const float x = r * std::cos(phi);
  const float y = r * std::sin(phi);
  float t1[4];
  float t2[4];
  tangentFrame(axis, t1, t2);
  for (int i = 0; i < 3; ++i) out[i] = x * t1[i] + y * t2[i] + z * axis[i];
  out[3] = 0.0f;
  prop::normalise3(out);
}

float mean4(const float v[4]) { return (v[0] + v[1] + v[2] + v[3]) * 0.25f; }

// The glossy lobe's exponent of a surface: min(2 / s - 2, 16) for its mean scattering.
float lobeExponent(const SurfaceHit& surface) {
  const float s = mean4(surface.scattering);
  return s > 0.0f ? std::min(2.0f / s - 2.0f, 16.0f) : 16.0f;
}

// The next direction at a surface: diffuse with the mean scattering's probability,
// else about the mirror direction in the glossy lobe (folded back above the surface);
// the band weight keeps the estimate unbiased.
void sampleSurface(Random& random, const SurfaceHit& surface, const float n[4], float direction[4], float weight[4]) {
  const float meanScattering = mean4(surface.scattering);
  if (random.uniform(0.0f, 1.0f) < meanScattering) {
    lobeDirection(random, n, 1.0f, direction);
    for (int b = 0; b < 4; ++b) weight[b] = surface.reflectance[b] * surface.scattering[b] / meanScattering;
    return;
  }
  float mirror[4];
  const float d = 2.0f * prop::dot3(direction, n);
  for (int i = 0; i < 4; ++i) mirror[i] = direction[i] - d * n[i];
  prop::normalise3(mirror);
  lobeDirection(random, mirror, lobeExponent(surface), direction);
  const float below = prop::dot3(direction, n);
  if (below < 0.0f) {
    for (int i = 0; i < 3; ++i) direction[i] -= 2.0f * below * n[i];
  }
  for (int b = 0; b < 4; ++b) weight[b] = surface.reflectance[b] * (1.0f - surface.scattering[b]) / (1.0f - meanScattering);
}

// What a surface sends towards an outgoing direction per band, over the solid angle
// and without the cosine: the diffuse share and the glossy lobe about the mirror
// direction of the arriving ray.
void surfaceResponse(const SurfaceHit& surface, const float arriving[4], const float n[4], const float out[4],
                     float response[4]) {
  float mirror[4];
  const float d = 2.0f * prop::dot3(arriving, n);
  for (int i = 0; i < 4; ++i) mirror[i] = arriving[i] - d * n[i];
  prop::normalise3(mirror);
  const float c = prop::dot3(mirror, out);
  const float k = lobeExponent(surface);
  const float z = prop::dot3(out, n);
  const float lobe = c > 0.0f && z > 0.0f ? (k + 1.0f) / (2.0f * kPi) * std::pow(c, k) / z : 0.0f;
  for (int b = 0; b < 4; ++b)
    response[b] = surface.reflectance[b] * (surface.scattering[b] / kPi + (1.0f - surface.scattering[b]) * lobe);
}

bool blocked(const PropagationSnapshot& snapshot, const float from[4], const float direction[4], float distance,
             float offset) {
  RayQuery ray;
  for (int i = 0; i < 4; ++i) ray.origin[i] = from[i], ray.direction[i] = direction[i];
  ray.minimum = offset;
  ray.maximum = distance - 2.0f * offset;
  if (!(ray.maximum > ray.minimum)) return false;
  SurfaceHit surface;
  snapshot.caster.castNearest(snapshot.caster.context, ray, surface);
  return ray.hitIndex >= 0;
}

void emitArrival(const PathTracingTask& task, TracingThreadState& scratch, std::uint32_t slot,
                 const EnergyArrival& arrival) {
  if (task.condition) {
    scratch.arrivals[scratch.fillIndex.load(std::memory_order_relaxed)].push_back({arrival, task.receiverBase + slot});
  } else if (SourceGroup* group = task.results[slot]) {
    group->response.addArrival(arrival);
  }
}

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

void reseed(const TracingContext& context, const PathTracingTask& task, TracingThreadState& scratch) {
  if (!context.deterministic) return;
  scratch.random = Random((std::uint64_t(task.counterIndex) << 40) ^ (task.firstRay * 0x9E3779B97F4A7C15ull) ^ 0x200);
}

// Streams a full buffer back: switches buffers when the collector has drained the
// other one, and wakes the collector either way.
void streamArrivals(const PathTracingTask& task, TracingThreadState& scratch) {
  const std::uint32_t fill = scratch.fillIndex.load(std::memory_order_relaxed);
  if (scratch.arrivals[fill].size() < TracingThreadState::kStreamBlock) return;
  if (scratch.pending.load(std::memory_order_acquire) == 0) {
    scratch.fillIndex.store(fill ^ 1u, std::memory_order_release);
    scratch.pending.fetch_add(1, std::memory_order_acq_rel);
  }
  task.condition->lock();
  task.condition->notifyAll();
  task.condition->unlock();
}

TracingThreadState* workerState(TracingContext& context, const PathTracingTask& task) {
  if (!task.condition) return context.threads.empty() ? nullptr : context.threads[0].get();
  const std::uint64_t index = context.pool ? context.pool->getCurrentThreadIndex() : ~0ull;
  return index < context.threads.size() ? context.threads[index].get() : nullptr;
}

void finishJob(TracingContext& context, const PathTracingTask& task, TracingThreadState* state) {
  if (!task.condition) return;
  TracingThreadState& counted = state ? *state : *context.threads[0];
  task.condition->lock();
  counted.jobCounter.fetch_add(1);
  task.condition->notifyAll();
  task.condition->unlock();
}

// Emission from the task's origin: a world point and unit direction, the band energy
// over the squared density, and the direction in the origin's own frame.
void emit(const PathTracingTask& task, Random& random, const WalkMedium& medium, float point[4], float direction[4],
          float energy[4], float local[4]) {
  float localPoint[4];
  float weight[4];
  float density = 0.0f;
  float areaDensity = 0.0f;
  sampleEmission(*task.origin, random, localPoint, local, weight, &density, &areaDensity);
  task.origin->toWorld(localPoint, point);
  task.origin->toWorldDirection(local, direction);
  prop::normalise3(direction);
  const float scale = density > 0.0f ? medium.medium->energyScale * task.energyScale / (density * density) : 0.0f;
  for (int b = 0; b < 4; ++b) energy[b] = weight[b] * scale;
}

// A hit on geometry that carries diffraction edges: with probability 1/2 (right
// after the emission or a diffraction) the hit becomes the chain's next vertex,
// which is connected to the sources and sends the ray on behind the edge; else the
// ray passes through. False for any other hit.
bool crossDiffractionGeometry(const PathTracingTask& task, TracingThreadState& scratch, TraceRay& at,
                              const RayQuery& ray, const SurfaceHit& surface, float direction[4]) {
  const PropagationSnapshot& snapshot = *task.snapshot;
  if (surface.reference >= snapshot.objectReferences.size() || !snapshot.objectReferences[surface.reference].edgeData())
    return false;
  const float* n = at.normal;
  const float eps = task.rayOffset;
  float hitPoint[4];
  for (int i = 0; i < 4; ++i) hitPoint[i] = at.position[i] + ray.maximum * direction[i];
  DiffractionPath& path = scratch.path;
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
      PathCache* cache = task.condition ? &scratch.paths : task.pathCache;
      if (cache) connectChainToSources(task, *cache, scratch);
      DiffractionVertex& vertex = path.vertices[path.count - 1];
      const float behind[4] = {-n[0], -n[1], -n[2], 0.0f};
      float next[4];
      lobeDirection(scratch.random, behind, 1.0f, next);
      vertex.density = prop::dot3(next, behind) / kPi;
      vertex.bendAngle = std::acos(std::clamp(prop::dot3(direction, next), -1.0f, 1.0f));
      while (prop::dot3(next, n) >= -1e-4f) {
        for (int i = 0; i < 3; ++i) next[i] -= eps * n[i];
        prop::normalise3(next);
      }
      for (int i = 0; i < 4; ++i) direction[i] = next[i];
      for (int i = 0; i < 3; ++i) at.position[i] = vertex.hitPoint[i] - 2.0f * eps * n[i];
      at.event = 2;
      return true;
    }
  }
  for (int i = 0; i < 3; ++i) at.position[i] = hitPoint[i] - 2.0f * eps * n[i];
  return true;
}

// Casts from the vertex until a miss, the segment budget or the delay limit. At
// every hit (normal facing the ray) the crossing may take the ray on; otherwise the
// vertex moves there (attenuation and delay added) and the step picks the next
// direction. Answers the casts made.
template <class Cross, class Step>
std::uint64_t walk(const PathTracingTask& task, const WalkMedium& medium, TraceRay& vertex, float direction[4],
                   Cross&& cross, Step&& step) {
  const PropagationSnapshot& snapshot = *task.snapshot;
  std::uint64_t n = 0;
  while (n < task.segmentBudget && vertex.delay < task.maximumDelay) {
    RayQuery ray;
    for (int i = 0; i < 4; ++i) ray.origin[i] = vertex.position[i], ray.direction[i] = direction[i];
    ray.minimum = task.rayOffset;
    ray.maximum = medium.unitsPerSecond * (task.maximumDelay - vertex.delay);
    SurfaceHit surface;
    snapshot.caster.castNearest(snapshot.caster.context, ray, surface);
    ++n;
    if (ray.hitIndex < 0) break;
    for (int i = 0; i < 4; ++i) vertex.normal[i] = surface.normal[i];
    prop::normalise3(vertex.normal);
    if (prop::dot3(vertex.normal, direction) > 0.0f) {
      for (float& c : vertex.normal) c = -c;
    }
    if (cross(vertex, ray, surface, direction)) continue;
    for (int i = 0; i < 3; ++i) vertex.position[i] += direction[i] * ray.maximum;
    const float metres = ray.maximum * medium.metresPerUnit;
    for (int b = 0; b < 4; ++b) vertex.attenuation[b] += metres * medium.medium->attenuation[b];
    vertex.delay += metres * medium.medium->secondsPerMetre;
    step(vertex, surface, direction);
  }
  return n;
}

}  // namespace

std::uint64_t walkFromListener(const PathTracingTask& task, TracingThreadState& scratch) {
  WalkMedium medium;
  if (!walkMedium(*task.snapshot, medium)) return 0;
  TraceRay vertex{};
  float direction[4];
  emit(task, scratch.random, medium, vertex.position, direction, vertex.energy, vertex.emission);
  for (int b = 0; b < 4; ++b) vertex.floor[b] = 0.1f * vertex.energy[b];
  DiffractionPath& path = scratch.path;
  task.origin->toWorld(task.origin->localCentre, path.start);
  path.start[3] = 0.0f;
  auto cross = [&](TraceRay& at, const RayQuery& ray, const SurfaceHit& surface, float next[4]) {
    return crossDiffractionGeometry(task, scratch, at, ray, surface, next);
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
    emit(task, scratch.random, medium, vertex.position, direction, vertex.energy, vertex.emission);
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
