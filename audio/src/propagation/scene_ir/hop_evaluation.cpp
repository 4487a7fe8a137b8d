/*
 * Evaluates precomputed point-pair data for one source and listener and adds it, times a weight,
 * to shared accumulators. There are three cases: both at the same point, one hop between two
 * points, and a chain of hops whose energies and decays are combined step by step. Directions are
 * turned towards the listener's actual position except in the same-point case, and chains add no
 * reflections. The sums are not normalised here; SceneIRQuery::finishGroup divides them by the
 * weight sum.
 */
#include <algorithm>
#include <cmath>

#include "mesh_simplification/regions/fringe_search.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_query.h"
#include "propagation/source_group.h"

namespace kyxa {
namespace {

constexpr float kSmallestRatio = 1.1920929e-7f;  // 2^-23
// Keeps std::exp within the finite range of a float.
constexpr float kExponentLimit = 88.37626f;

struct Reverb {
  float a[4], e[4], sh1[4];
};

Reverb decodePair(const SceneIR& set, std::uint64_t pair) {
  Reverb r{};
  // A pair without a late field has zero decay and energy and only the coefficient that carries no
  // direction.
  if (!set.decodePairLateField(pair, r.a, r.e, r.sh1)) r.sh1[0] = 0.28209478f;
  return r;
}

// Relies on a point's neighbour run starting with the pair of the point with itself.
std::uint32_t selfPair(const SceneIR& set, std::uint32_t point) { return set.points[point].firstNeighbour; }

float distance(const float a[4], const float b[4]) {
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void unit(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int c = 0; c < 3; ++c) v[c] = length > 0.0f ? v[c] / length : 0.0f;
}

float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// v through the set's rotation rows, or its full transform.
void rotate(const SceneIR& set, const float v[3], float out[3]) {
  for (int c = 0; c < 3; ++c)
    out[c] = v[0] * set.transform[0][c] + v[1] * set.transform[1][c] + v[2] * set.transform[2][c];
}
void place(const SceneIR& set, const float p[3], float out[3]) {
  rotate(set, p, out);
  for (int c = 0; c < 3; ++c) out[c] += set.transform[3][c];
}

void addScaled(float slot[4], const float values[4], float w) {
  for (int b = 0; b < 4; ++b) slot[b] += w * values[b];
}
// The coefficients do not vary by band, so each one fills all four bands of its slot.
void addCoefficients(float (&parameters)[8][4], const float sh1[4], float w) {
  for (int k = 0; k < 4; ++k) {
    for (int b = 0; b < 4; ++b) parameters[4 + k][b] += w * sh1[k];
  }
}

}  // namespace

// Turns the directional part by the rotation that carries a-to-b onto a-to-listener, then into the
// world. The coefficient at index 0 has no direction and stays as it is. With the listener exactly
// at a, the directional part becomes zero.
void rotateFirstOrder(const float a[4], const float b[4], const float listenerLocal[4], const SceneIR& set,
                      float sh1[4]) {
  float c[3] = {listenerLocal[0] - a[0], listenerLocal[1] - a[1], listenerLocal[2] - a[2]};
  float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  unit(c);
  unit(d);
  // For a-to-b along x and a-to-listener along y the axis is z, and a vector along x turns to y.
  // Parallel directions give a zero axis and leave the vector unchanged.
  float axis[3] = {d[1] * c[2] - d[2] * c[1], d[2] * c[0] - d[0] * c[2], d[0] * c[1] - d[1] * c[0]};
  unit(axis);
  const float cosine = dot(d, c);
  const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
  // The coefficients are stored in the order y, z, x after index 0, hence the shuffled indices
  // here and at the end.
  const float v[3] = {sh1[3], sh1[1], sh1[2]};
  const float across[3] = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                           axis[0] * v[1] - axis[1] * v[0]};
  const float along = dot(axis, v) * (1.0f - cosine);
  float turned[3];
  for (int i = 0; i < 3; ++i) turned[i] = v[i] * cosine + across[i] * sine + axis[i] * along;
  float world[3];
  rotate(set, turned, world);
  sh1[3] = world[0];
  sh1[1] = world[1];
  sh1[2] = world[2];
}

void SceneIRQuery::addReflections(const PairGeometry& pair, const SourceGroup& group, std::uint32_t record,
                                  std::uint32_t point, float w, LinkAccumulators& out) const {
  const SceneIR& s = *set;
  if (record >= s.pairDescriptors.size() || s.rangeSets.empty()) return;
  const std::uint32_t descriptor = s.pairDescriptors[record];
  // The low 28 bits hold the first row and the top 4 the count, so a pair has at most 15 rows:
  // 0x30000010 means rows 16 to 18.
  const std::uint32_t first = descriptor & 0x0FFFFFFFu, count = descriptor >> 28;
  const std::size_t rowBytes = s.reflectionRowBytes();
  const std::size_t rangeSet =
      s.pairRangeSets.empty() ? 0 : (record < s.pairRangeSets.size() ? s.pairRangeSets[record] : 0);
  const SceneIR::RangeSet& ranges = s.rangeSets[std::min(rangeSet, s.rangeSets.size() - 1)];
  const PropagationMedium none;
  const PropagationMedium& medium = snapshot->medium ? *snapshot->medium : none;
  const float metres = snapshot->metresPerUnit;
  const float* P = s.points[point].centre;
  for (std::uint32_t r = first; r < first + count && (r + 1) * rowBytes <= s.reflectionData.size(); ++r) {
    const std::uint8_t* row = s.reflectionData.data() + std::size_t(r) * rowBytes;
    float energy[4];
    for (int b = 0; b < 4; ++b) energy[b] = decodeSquareRoot(row[b], ranges.ranges[3]);
    float n[3];
    for (int c = 0; c < 3; ++c) n[c] = float(std::int8_t(row[4 + c])) / 127.0f;
    unit(n);
    const float p = decodeSquareRoot(row[7], ranges.ranges[4]);
    // The plane through P - p n with normal n, carried into the world.
    const float onPlane[3] = {P[0] - p * n[0], P[1] - p * n[1], P[2] - p * n[2]};
    float N[3], X[3];
    rotate(s, n, N);
    // Normalised again because the set's transform may contain scale.
    unit(N);
    place(s, onPlane, X);
    const float J = -dot(N, X);
    const float sourceSide = dot(N, pair.sourceWorld) + J;
    // A reflection needs both source and listener in front of the plane.
    if (sourceSide < 0.0f || dot(N, pair.listenerWorld) + J < 0.0f) continue;
    float V[3];
    // The vector from the listener to the source's mirror image, whose length is that of the
    // reflected path. For the plane y = 0, a source at (0, 2, 0) and a listener at (3, 2, 0) it is
    // (-3, -4, 0), length 5.
    for (int c = 0; c < 3; ++c) V[c] = pair.sourceWorld[c] - 2.0f * sourceSide * N[c] - pair.listenerWorld[c];
    const float length = std::sqrt(dot(V, V));
    const float m = length * metres;
    EnergyArrival arrival{};
    for (int b = 0; b < 4; ++b) {
      const float exponent = std::clamp(m * medium.attenuation[b], -kExponentLimit, kExponentLimit);
      // The added 1 keeps the energy finite at distance 0. The exponent's sign is used as given,
      // so a loss needs a negative attenuation.
      arrival.bandEnergies[b] = energy[b] * std::exp(exponent) / (float(M_PI) * (m * m + 1.0f));
    }
    arrival.x = length > 0.0f ? V[0] / length : 0.0f;
    arrival.y = length > 0.0f ? V[1] / length : 0.0f;
    arrival.z = length > 0.0f ? V[2] / length : 0.0f;
    arrival.time = std::max(0.0f, m * medium.secondsPerMetre - group.published.minimumDelay);
    std::uint32_t q[3];
    // Maps each normal component from -1, 0 and 1 to 0, 4 and 8. With the plane offset in half
    // metres this makes an id that stays the same under small changes of the plane, apart from
    // rounding borders.
    for (int c = 0; c < 3; ++c) q[c] = std::uint32_t(std::int32_t(std::floor((1.0f + N[c]) * 4.0f + 0.5f)));
    // The step through a signed integer lets negative offsets wrap predictably.
    const std::uint32_t k = std::uint32_t(std::int32_t(2.0f * J * metres + 0.5f));
    arrival.pathId = q[2] * 1713823229u - q[1] * 887442657u - q[0] * 1918454973u - k * 225113505u;
    out.reflections.accumulate(arrival, arrival.time, group.response.stamp, w);
  }
}

void SceneIRQuery::evaluateSamePoint(const PairGeometry& pair, const SourceGroup& group, std::uint32_t point, float w,
                                     LinkAccumulators& out) const {
  const std::uint32_t self = selfPair(*set, point);
  const Reverb r = decodePair(*set, self);
  addScaled(out.parameters[0], r.a, w);
  addScaled(out.parameters[2], r.e, w);
  addCoefficients(out.parameters, r.sh1, w);
  addReflections(pair, group, self, point, w, out);
}

void SceneIRQuery::evaluateOneHop(const PairGeometry& pair, const SourceGroup& group, const SceneIRHop& hop, float w,
                                  LinkAccumulators& out) const {
  const SceneIR& s = *set;
  Reverb r = decodePair(s, hop.pair);
  rotateFirstOrder(s.points[hop.second].centre, s.points[hop.first].centre, pair.listenerLocal, s, r.sh1);
  addScaled(out.parameters[0], r.a, w);
  addScaled(out.parameters[2], r.e, w);
  addCoefficients(out.parameters, r.sh1, w);
  if (diffraction) {
    const Reverb end = decodePair(s, selfPair(s, hop.second));
    // The share of the second point's own energy that arrives over the hop: 0.2 against 0.8 gives
    // 0.25. A vanishing reference counts as full transmission.
    for (int b = 0; b < 4; ++b) out.transmission[b] += w * (end.e[b] > kSmallestRatio ? r.e[b] / end.e[b] : 1.0f);
  }
  addReflections(pair, group, hop.pair, hop.first, w, out);
}

// Walks from the last step to the first, carrying the decay f, the product b of the energy ratios
// and the reference energy e. An empty chain adds nothing.
void SceneIRQuery::evaluateChain(const PairGeometry& pair, const math::RegionPath& chain, float w,
                                 LinkAccumulators& out) const {
  const SceneIR& s = *set;
  const std::uint32_t n = chain.size();
  if (n == 0) return;
  auto hopPair = [&](std::uint32_t k) { return chain[k].slot; };  // the pair of the step's link
  const Reverb end = decodePair(s, selfPair(s, chain[n - 1].region));
  float f[4], e[4], b[4] = {1, 1, 1, 1}, length = 0.0f;
  std::copy_n(end.a, 4, f);
  std::copy_n(end.e, 4, e);
  for (std::uint32_t k = n; k-- > 0;) {
    const Reverb hop = decodePair(s, hopPair(k));
    length += distance(s.points[chain[k].region].centre, s.points[chain[k].previous].centre);
    for (int band = 0; band < 4; ++band) {
      const float m = e[band] > kSmallestRatio ? hop.e[band] / e[band] : 1.0f;
      // Averages the decay so far, weighted by m, with the hop's own, and never lets it shrink.
      // With m 0.5, f 1 and a hop decay of 3 the result is 2.33; a hop decay of 0.5 leaves 1.
      f[band] = std::max(f[band], (m * f[band] + hop.a[band]) / (m + 1.0f));
      b[band] *= m;
    }
    // The next step is measured against the self energy of the point this one came from, so this
    // must follow the ratio above.
    std::copy_n(decodePair(s, selfPair(s, chain[k].previous)).e, 4, e);
  }
  // Only the decay is stretched: a chain 110 units long about doubles it.
  const float stretch = 1.0f + 0.0090909f * length;
  float energy[4];
  // Ratios of 0.5 and 0.25 with an end energy of 0.8 give 0.1.
  for (int band = 0; band < 4; ++band) energy[band] = b[band] * end.e[band];
  addScaled(out.parameters[0], f, w * stretch);
  addScaled(out.parameters[2], energy, w);
  Reverb first = decodePair(s, hopPair(0));
  // The direction comes from the first step alone, pivoting at its region.
  rotateFirstOrder(s.points[chain[0].region].centre, s.points[chain[0].previous].centre, pair.listenerLocal, s,
                   first.sh1);
  addCoefficients(out.parameters, first.sh1, w);
  if (diffraction) addScaled(out.transmission, b, w);
}

}  // namespace kyxa
