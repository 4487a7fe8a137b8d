/*
 * Computes the direct response of a listener and source pair: one bin of band energies and
 * third-order direction coefficients, with path length, delay and Doppler ratio. chainDirection
 * measures a bent route along a chain of regions, casting rays to find which points each end sees.
 * computeDirectSound weighs a route around obstacles against the straight line, and directSound
 * eases that result into the response the group keeps. Distances are in scene units until
 * multiplied by metresPerUnit.
 */
#include <algorithm>
#include <cmath>

#include "geometric/sh_basis.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_query.h"
#include "propagation/source_group.h"

namespace kyxa {
namespace {

// exp(88.376) is about 2.4e38, still below the largest float, so an exponent clamped to this
// cannot give infinity.
constexpr float kExponentLimit = 88.37626f;

float length3(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void difference(const float a[4], const float b[4], float out[4]) {
  for (int c = 0; c < 3; ++c) out[c] = a[c] - b[c];
  out[3] = 0.0f;
}

void normalise(float v[4]) {
  const float length = length3(v);
  for (int c = 0; c < 3; ++c) v[c] = length > 0.0f ? v[c] / length : 0.0f;
}

// The distance to the first surface along the ray, or a negative value when it
// meets none within maximum.
float firstHit(const PropagationSnapshot& scene, const float origin[4], const float direction[4], float maximum) {
  // A scene without a caster, or a range of zero, counts as a clear line.
  if (!scene.caster.castNearest || !(maximum > 0.0f)) return -1.0f;
  RayQuery ray;
  for (int c = 0; c < 3; ++c) {
    ray.origin[c] = origin[c];
    ray.direction[c] = direction[c];
  }
  ray.minimum = 0.0f;
  ray.maximum = maximum;
  SurfaceHit surface;
  scene.caster.castNearest(scene.caster.context, ray, surface);
  // On a hit the cast leaves the hit's distance in ray.maximum, so the ray has to be read back
  // after the call.
  return ray.hitIndex < 0 ? -1.0f : ray.maximum;
}

// The product of (1 + cos) / 2 over the corners of the polyline from the listener
// through the path's points to the source (segments of no length make none).
float bendFactor(const PairGeometry& pair, const GraphPath& path) {
  float factor = 1.0f, previous[4] = {0, 0, 0, 0};
  bool hasPrevious = false;
  const float* from = pair.listenerLocal;
  for (std::size_t i = 0; i <= path.points.size(); ++i) {
    const float* to = i < path.points.size() ? path.points[i].p : pair.sourceLocal;
    float segment[4];
    difference(to, from, segment);
    from = to;
    if (!(length3(segment) > 0.0f)) continue;
    normalise(segment);
    // A straight corner leaves the factor at 1, a right angle halves it and a full turn back makes
    // it 0; two right angles give 0.25.
    if (hasPrevious)
      factor *= 0.5f * (1.0f + previous[0] * segment[0] + previous[1] * segment[1] + previous[2] * segment[2]);
    std::copy_n(segment, 4, previous);
    hasPrevious = true;
  }
  return std::fabs(factor);
}

// Decibels to an amplitude ratio: -20 gives exp(-2.3026) = 0.1. Callers square it to get an energy
// ratio.
float exp10Gain(float decibels) { return std::exp(std::clamp(0.115129255f * decibels, -kExponentLimit, kExponentLimit)); }

}  // namespace

// A chain of n links has n + 1 points: the previous region of each link, then the last link's
// region. Returns the route's length in scene units and writes its unit direction at the listener;
// an empty chain gives 0 and a zero direction.
float SceneIRQuery::chainDirection(const math::RegionPath& chain, const PairGeometry& pair, float direction[4]) const {
  const SceneIR& s = *set;
  const std::uint32_t n = chain.size();
  auto point = [&](std::uint32_t i) { return s.points[i < n ? chain[i].previous : chain[n - 1].region].centre; };
  // Whether the world centre sees the local point p of the set.
  auto sees = [&](const float worldCentre[4], const float localCentre[4], const float* p) {
    float local[4], world[4] = {0, 0, 0, 0};
    difference(p, localCentre, local);
    const float length = length3(local);
    for (int c = 0; c < 3; ++c)
      world[c] = local[0] * s.transform[0][c] + local[1] * s.transform[1][c] + local[2] * s.transform[2][c];
    normalise(world);
    return firstHit(*snapshot, worldCentre, world, length) < 0.0f;
  };
  std::fill(direction, direction + 4, 0.0f);
  if (n == 0) return 0.0f;
  std::uint32_t iL = 0;
  // Walks from the listener's end to the last point before the first hidden one. If points 0 and 1
  // are seen and 2 is not, iL is 1 and the direction aims at point 1. A hidden point 0 is still
  // aimed at, so that there is a direction.
  for (std::uint32_t i = 0;; ++i) {
    if (!sees(pair.listenerWorld, pair.listenerLocal, point(i))) {
      iL = i == 0 ? 0 : i - 1;
      if (i == 0) difference(point(0), pair.listenerLocal, direction);
      break;
    }
    difference(point(i), pair.listenerLocal, direction);
    if (i == n) {
      iL = n;
      break;
    }
  }
  if (iL < n) {
    float next[4];
    difference(point(iL + 1), pair.listenerLocal, next);
    // A negative dot product means that the following point lies more than 90 degrees away from
    // the chosen one, so the route would double back past the listener; it then starts at the
    // following point. Only the sign counts, so neither vector is normalised yet.
    if (next[0] * direction[0] + next[1] * direction[1] + next[2] * direction[2] < 0.0f) {
      std::copy_n(next, 4, direction);
      ++iL;
    }
  }
  normalise(direction);
  std::uint32_t jS = iL;
  for (std::uint32_t j = n; j > iL; --j) {
    if (!sees(pair.sourceWorld, pair.sourceLocal, point(j))) {
      jS = j;
      break;
    }
  }
  // The length is the leg to point iL, the links up to jS and the leg to the source. With iL = 1
  // and jS = 3 that is four legs; with jS equal to iL the loop adds nothing.
  float step[4];
  difference(point(iL), pair.listenerLocal, step);
  float distance = length3(step);
  for (std::uint32_t k = iL + 1; k <= jS; ++k) {
    difference(point(k), point(k - 1), step);
    distance += length3(step);
  }
  difference(pair.sourceLocal, point(jS), step);
  return distance + length3(step);
}

// The fallback route takes its losses from transmission, while a graph path ignores them and uses
// path for its bends, so both arguments must belong to this pair.
void SceneIRQuery::computeDirectSound(const ListenerEntry& listener, const SourceEntry& source, const PairGeometry& pair,
                                      const float transmission[4], const GraphPath& path,
                                      DirectResponse& out) const {
  const PropagationMedium none;
  const PropagationMedium& medium = snapshot->medium ? *snapshot->medium : none;
  const float s = snapshot->metresPerUnit;
  float u[4];
  difference(pair.sourceWorld, pair.listenerWorld, u);
  const float d = length3(u);
  normalise(u);
  const float m = d * s;
  out.minimumPathLength = m;
  out.minimumDelay = m * medium.secondsPerMetre;
  float motion[4];
  difference(source.velocity, listener.velocity, motion);
  // Positive while the two move apart, since u points from the listener to the source.
  out.dopplerRatio = (motion[0] * u[0] + motion[1] * u[1] + motion[2] * u[2]) * s * medium.secondsPerMetre;
  out.spare[0] = out.spare[1] = 0.0f;

  float free[4];
  // The 1 added to m * m keeps the energy finite when the two coincide; at m = 3 the divisor is
  // 10.
  for (int b = 0; b < 4; ++b)
    free[b] = std::exp(std::clamp(m * medium.attenuation[b], -kExponentLimit, kExponentLimit)) * medium.energyScale *
              0.07957747f / (m * m + 1.0f);
  // Around the diffraction-graph path, lowered by its bends; else along the
  // detour of the point chains, through what their links let pass.
  float direction[4];
  std::copy_n(pair.hasPath ? pair.pathDirection : pair.fallbackDirection, 4, direction);
  const float bend = pair.hasPath ? bendFactor(pair, path) : 1.0f;
  const float slope = pair.hasPath ? 4.5f : 1.5f;
  // Metres travelled beyond the straight line, held at 0 because rounding can make a route come
  // out slightly shorter than d.
  const float detour = std::max(0.0f, (pair.hasPath ? pair.pathLength : pair.fallbackDistance) - d) * s;
  const float v = pair.hasPath ? 0.0f : pair.openWeight;
  float energy[4];
  for (int b = 0; b < 4; ++b) {
    // The loss grows with the detour in wavelengths. On the fallback route, 2 m at a wavelength of
    // 1 m is -3 dB: g is 0.708 and the energy factor g * g is 0.5. A band without a wavelength is
    // silenced by any detour.
    const float g = detour > 0.0f && medium.wavelength[b] > 0.0f ? exp10Gain(-slope * detour / medium.wavelength[b])
                    : detour > 0.0f                               ? 0.0f
                                                                  : 1.0f;
    energy[b] = bend * (pair.hasPath ? 1.0f : transmission[b]) * g * g * free[b];
  }
  if (v > 0.0f) {
    float line[4];
    std::copy_n(free, 4, line);
    const float h1 = firstHit(*snapshot, pair.listenerWorld, u, d);
    const float back[4] = {-u[0], -u[1], -u[2], 0.0f};
    const float h2 = h1 < 0.0f ? -1.0f : firstHit(*snapshot, pair.sourceWorld, back, d);
    if (h2 >= 0.0f) {
      // What remains between the first hits from both ends is taken as solid: with d = 10, hits at
      // 4 and 5 and one metre per unit, 1 m. If either ray meets nothing, the line keeps its free
      // energy.
      const float thickness = std::max(0.1f, m - (h1 + h2) * s);
      for (int b = 0; b < 4; ++b) {
        const float t = medium.wavelength[b] > 0.0f ? exp10Gain(-3.0f * thickness / medium.wavelength[b]) : 0.0f;
        line[b] = free[b] * t * t;
      }
    }
    // v moves both direction and energy from the detour (0) to the straight line (1). The mixed
    // vector is shorter than 1, hence the second normalise.
    for (int c = 0; c < 3; ++c) direction[c] += (u[c] - direction[c]) * v;
    normalise(direction);
    for (int b = 0; b < 4; ++b) energy[b] += (line[b] - energy[b]) * v;
  }
  float* bin = out.resize(1);
  if (!bin) return;
  float y[16];
  evaluateSHBasis(3, direction[0], direction[1], direction[2], y);
  // Bin layout: four band energies, then 16 rows of four, one row per basis function, already
  // multiplied by the band's energy.
  for (int b = 0; b < 4; ++b) {
    bin[b] = energy[b];
    for (int j = 0; j < 16; ++j) bin[4 + 4 * j + b] = energy[b] * y[j];
  }
}

// scratch.links.transmission and scratch.diffractionPath have to be filled for this pair before
// the call.
void SceneIRQuery::directSound(const ListenerEntry& listener, const SourceEntry& source, SourceGroup& group,
                               const PairGeometry& pair, SceneIRScratch& scratch) const {
  DirectResponse& fresh = scratch.direct;
  computeDirectSound(listener, source, pair, scratch.links.transmission, scratch.diffractionPath, fresh);
  DirectResponse& target = group.earlyPath;
  // Read before the resize below, which may change the bin count.
  const bool reset = group.isNew || target.binCount == 0;
  if (target.byteCapacity < DirectResponse::kBinBytes || target.binCount == 0) {
    if (!target.resize(1)) return;
  }
  if (fresh.binCount == 0) return;
  target.byteSize = DirectResponse::kBinBytes;
  target.binCount = 1;
  target.shOrder = 3;
  target.minimumPathLength = fresh.minimumPathLength;
  target.minimumDelay = fresh.minimumDelay;
  target.dopplerRatio = fresh.dopplerRatio;
  target.spare[0] = fresh.spare[0];
  target.spare[1] = fresh.spare[1];
  target.binLength = 0.0f;
  target.flags = DirectResponse::kAroundObstacles;
  target.singlePath = 0;
  const float* from = fresh.bin(0);
  float* to = target.bin(0);
  const float x2 = directionSmoothing * directionSmoothing;
  for (int b = 0; b < 4; ++b) {
    const float a = from[b];
    // A band with next to no energy has no usable direction; a zero inverse makes its coefficients
    // aim at 0 instead of dividing by almost nothing.
    const float inverse = a < 1e-15f ? 0.0f : 1.0f / a;
    for (int k = 0; k < 17; ++k) {
      // Row 0 is the energy; rows 1 to 16 are divided by it, so the kept response stores direction
      // apart from loudness, unlike the fresh one.
      const float aim = k == 0 ? a : from[4 * k + b] * inverse;
      float& value = to[4 * k + b];
      // A smoothing of 0.5 moves a value a quarter of the way, from 1 towards 2 as 1.25. New or
      // empty targets jump straight to the aim, having nothing to ease from.
      value = directionSmoothing >= 1.0f || reset ? aim : value + (aim - value) * x2;
    }
  }
}

}  // namespace kyxa
