/*
 * Estimates the direct sound that one listener receives from a group's sources by summing straight
 * paths. The shapes of listener and source decide how pairs of end points are chosen; the starting
 * energy of a pair already contains its share of the sample count. Each pair then goes through one
 * common routine that tests for obstacles, applies distance, air and directivity, and deposits the
 * result in the histogram. Minima, energy and speed gather per member, while obstacle gains gather
 * per group. The random generator runs on from member to member, so the order of calls affects the
 * samples drawn.
 */
#include "propagation/direct_sound_paths.h"

#include <cmath>

#include "geometric/sh_basis.h"
#include "propagation/direct_response.h"
#include "propagation/direct_sound_task.h"
#include "propagation/directivity.h"
#include "propagation/emission_sampling.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

constexpr float kInverseFourPi = 0.0795774683f;
constexpr float kInverseTwoPi = 0.159154937f;
constexpr float kInversePi = 0.318309873f;
constexpr float kTwoPi = 6.2831855f;
// Fixed seeds make an evaluation repeatable: the same members in the same order draw the same
// numbers.
constexpr std::uint64_t kSeedWords[2] = {0x4099b181ull, 0x668c3168f5cecull};

void cross(const float a[4], const float b[4], float out[4]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
  out[3] = 0.0f;
}

// Where a ray from o along the unit d leaves (from inside) or first meets the sphere
// (centre c, radius r); false for a ray from outside that misses it.
bool intersectSphere(const float o[4], const float d[4], const float c[4], float r, float& t) {
  // With d a unit vector, b is the distance along the ray to the point nearest the centre, and the
  // discriminant is the squared half chord. A centre 5 ahead with radius 2 gives b = 5, q = 25,
  // discriminant 4 and t = 5 - 2 = 3.
  const float oc[4] = {c[0] - o[0], c[1] - o[1], c[2] - o[2], 0.0f};
  const float b = prop::dot3(oc, d);
  const float q = prop::dot3(oc, oc);
  const float discriminant = b * b + r * r - q;
  // From inside the near root lies behind the origin, so the far one is taken.
  if (q < r * r) {
    t = b + std::sqrt(discriminant);
    return true;
  }
  // A negative b means that the sphere lies behind the ray.
  if (b >= 0.0f && discriminant >= 0.0f) {
    t = b - std::sqrt(discriminant);
    return true;
  }
  return false;
}

// The world point o + t d of an entry's local sphere and its outward world normal.
void surfacePoint(const PointEntry& entry, const float o[4], const float d[4], float t, float x[4], float normal[4]) {
  float local[4];
  for (int k = 0; k < 4; ++k) local[k] = o[k] + t * d[k];
  local[3] = 0.0f;
  entry.toWorld(local, x);
  x[3] = 0.0f;
  const float outward[4] = {local[0] - entry.localCentre[0], local[1] - entry.localCentre[1],
                            local[2] - entry.localCentre[2], 0.0f};
  entry.toWorldDirection(outward, normal);
  prop::normalise3(normal);
}

// A uniform direction in the cone of directions whose cosine to the axis is at least
// cosLow: c then phi are drawn.
void drawAround(Random& random, float cosLow, const float axis[4], const float t1[4], const float t2[4], float out[4]) {
  // Drawing the cosine evenly, not the angle, is what makes equal solid angles equally likely. The
  // fmax below keeps rounding from putting a negative number under the root.
  const float c = random.uniform(cosLow, 1.0f);
  const float s = std::sqrt(std::fmax(0.0f, 1.0f - c * c));
  const float phi = kTwoPi * random.uniform(0.0f, 1.0f);
  const float cp = s * std::cos(phi), sp = s * std::sin(phi);
  for (int i = 0; i < 4; ++i) out[i] = c * axis[i] + cp * t1[i] + sp * t2[i];
}

}  // namespace

float worldRadius(const PointEntry& entry) {
  const float r[4] = {entry.radius, entry.radius, entry.radius, 0.0f};
  float w[4];
  entry.toWorldDirection(r, w);
  return std::fmax(std::fabs(w[0]), std::fmax(std::fabs(w[1]), std::fabs(w[2])));
}

// Keeps references to the task, its snapshot and its listener, so the pointers must not be null
// and the objects must outlive this one. Without a medium in the snapshot, medium_ keeps its
// default values.
DirectPathEvaluation::DirectPathEvaluation(const DirectSoundTask& task)
    : task_(task), snapshot_(*task.snapshot), listener_(*task.listener), random_(kSeedWords[0], kSeedWords[1]) {
  if (snapshot_.medium) medium_ = *snapshot_.medium;
  binsPerLength = 1.0f / task.binLength;
  const float bins = std::ceil(binsPerLength * task.responseLength);
  // The range is tested before the cast because converting an out-of-range float to an integer is
  // undefined. A bin length of 0.5 and a response length of 100 give 200 bins.
  binCount = bins >= 1.0f && bins < 4294967296.0f ? std::uint32_t(bins) : 1u;  // NaN too
  if (binCount > 65536) binCount = 65536;
  lastBin_ = binCount - 1;
}

// Finds the point of the listener's sphere that faces x. The work is done in the listener's local
// space, where centre and radius are defined, and only the result goes back to world space. With
// radius 0 it is the centre.
void DirectPathEvaluation::nearPoint(const float x[4], float q[4]) const {
  float u[4];
  listener_.toLocal(x, u);
  for (int i = 0; i < 3; ++i) u[i] -= listener_.localCentre[i];
  u[3] = 0.0f;
  prop::normalise3(u);
  float local[4];
  for (int i = 0; i < 4; ++i) local[i] = listener_.localCentre[i] + listener_.radius * u[i];
  local[3] = 0.0f;
  listener_.toWorld(local, q);
  q[3] = 0.0f;
}

void DirectPathEvaluation::deposit(DirectResponse& target, const float energy[4], const float d[4],
                                   float pathLength) const {
  if (!target.data || target.binCount == 0) return;
  const float position = pathLength * binsPerLength;
  // Paths beyond the histogram's length gather in the last bin, and a NaN position fails the first
  // test and lands in bin 0.
  std::uint32_t index = position > 0.0f ? (position < float(lastBin_) ? std::uint32_t(position) : lastBin_) : 0;
  // The target can have fewer bins than this evaluation counted, so the index is limited again by
  // its own size.
  if (index >= target.binCount) index = target.binCount - 1;
  float basis[16];
  kSHBasisEvaluators[3](d[0], d[1], d[2], basis);
  float* bin = target.bin(index);
  for (int b = 0; b < 4; ++b) bin[b] += energy[b];
  // The coefficients are stored as sums weighted by energy, so deposits in the same bin can simply
  // be added.
  for (int k = 0; k < 16; ++k) {
    for (int b = 0; b < 4; ++b) bin[4 + 4 * k + b] += energy[b] * basis[k];
  }
}

// Carries one path from its end points to the histogram. The direction d runs from the listener to
// the source and is also the output, possibly warped. The expected base is the path's energy
// before distance and the other losses, already divided by the number of samples.
void DirectPathEvaluation::trace(const Path& path, const float x[4], const float q[4], const float base[4],
                                 float cosine, float d[4]) {
  const SourceEntry& source = *path.source;
  for (int i = 0; i < 3; ++i) d[i] = x[i] - q[i];
  d[3] = 0.0f;
  const float length = prop::normalise3(d);
  const float pathLength = length * snapshot_.metresPerUnit;
  const float delay = pathLength * medium_.secondsPerMetre;
  // The minima are taken before the obstacle test, so a blocked path still counts towards them.
  path.member->minimumDelay = std::fmin(path.member->minimumDelay, delay);
  path.member->minimumPathLength = std::fmin(path.member->minimumPathLength, pathLength);

  float t[4] = {0, 0, 0, 0};
  // A weight of 0 makes the ray pointless, as the gain below is then 1 whatever t holds.
  if (path.weight != 0.0f) {
    RayQuery ray;
    for (int i = 0; i < 4; ++i) {
      ray.origin[i] = q[i];
      ray.direction[i] = d[i];
    }
    // The ray starts one offset out from q and ends two short of x, which keeps the surfaces at
    // both end points out of the test.
    ray.minimum = task_.rayOffset;
    ray.maximum = length - 2.0f * task_.rayOffset;
    snapshot_.transmission(ray, x, task_.rayOffset, t, path.member->flags);
  }
  // Obstacles do not reduce this path's energy here; they enter the group's gain sum, which needs
  // samples as its divisor for a mean. The weight fades the effect: a fully blocked path (t = 0)
  // with weight 0.5 adds 0.5, and with weight 1 adds 0.
  for (int b = 0; b < 4; ++b) path.group->gainSum[b] += 1.0f + path.weight * (t[b] - 1.0f);
  path.group->samples += 1;

  float energy[4];
  // The 1 in the divisor keeps the energy finite at zero distance: 3 metres gives cosine / 10.
  const float spread = cosine / (1.0f + pathLength * pathLength);
  // The exponent has no minus sign, so it takes a negative attenuation to lose energy with
  // distance.
  for (int b = 0; b < 4; ++b) energy[b] = base[b] * spread * prop::clampedExp(medium_.attenuation[b] * pathLength);
  float gains[4];
  if (source.directivityMode != 0) {
    // The source is asked about the direction in which sound leaves it, opposite to the arrival
    // direction used for the listener.
    const float away[3] = {-d[0], -d[1], -d[2]};
    evaluateDirectivity(source, away, gains);
    for (int b = 0; b < 4; ++b) energy[b] *= gains[b];
  }
  if (listener_.directivityMode != 0) {
    evaluateDirectivity(listener_, d, gains);
    for (int b = 0; b < 4; ++b) energy[b] *= gains[b];
  }
  // Warping comes after both directivities, so these see the geometric direction, while the
  // deposit and the radial speed below use the warped one.
  if (task_.warp) {
    const float straight[4] = {d[0], d[1], d[2], 0.0f};
    listener_.warpDirection(straight, d);
  }
  deposit(*path.target, energy, d, pathLength);
  const float total = energy[0] + energy[1] + energy[2] + energy[3];
  float relative[4];
  for (int i = 0; i < 4; ++i) relative[i] = source.velocity[i] - listener_.velocity[i];
  path.member->energy += total;
  // A positive value means that source and listener move apart. The sum is weighted by energy and
  // has to be divided by the energy sum to give a speed.
  path.member->radialSpeed += (prop::dot3(relative, d) + relative[3] * d[3]) * snapshot_.metresPerUnit * total;
}

// Chooses the sampling method, and the order of the tests matters. A listener with primitives
// comes first because its method handles every kind of source; the later branches can then treat
// the listener as a sphere. Sources with primitives follow, then those with radius 0, and what
// remains is a pair of spheres that are either apart or overlapping.
void DirectPathEvaluation::evaluateMember(const SourceEntry& source, DirectResponse& target, std::uint32_t memberCount,
                                          MemberTotals& member, GroupTotals& group) {
  // The geometric mean of both weights, so a zero on either side switches obstacles off: 1 and
  // 0.25 give 0.5.
  const Path path{&source, &target, &member, &group, std::sqrt(source.occlusionWeight * listener_.occlusionWeight)};
  if (listener_.primitiveCount > 0) return shapedListener(path);
  if (source.primitiveCount > 0) return shapedSource(path);
  if (source.radius == 0.0f) return pointSource(path, memberCount);

  float pl[4], ps[4];
  listener_.toWorld(listener_.localCentre, pl);
  source.toWorld(source.localCentre, ps);
  float axis[4] = {ps[0] - pl[0], ps[1] - pl[1], ps[2] - pl[2], 0.0f};
  const float distance = std::sqrt(prop::dot3(axis, axis));
  // Written as a negation so that a NaN distance also takes the fixed axis; nearly coincident
  // centres have no usable direction.
  if (!(distance >= 1.1920929e-07f)) {
    axis[0] = axis[1] = 0.0f;
    axis[2] = -1.0f;
  } else {
    for (int i = 0; i < 3; ++i) axis[i] /= distance;
  }
  // Both vectors are perpendicular to the axis, but either can vanish: for an axis along x, a is
  // zero and b is (0, 0, 1). Taking the longer one keeps the normalisation well defined.
  float a[4] = {0.0f, axis[2], -axis[1], 0.0f};
  float b[4] = {-axis[2], 0.0f, axis[0], 0.0f};
  float t1[4], t2[4];
  const float* longer = prop::dot3(a, a) > prop::dot3(b, b) ? a : b;
  for (int i = 0; i < 4; ++i) t1[i] = longer[i];
  prop::normalise3(t1);
  cross(axis, t1, t2);
  prop::normalise3(t2);
  const float rs = worldRadius(source);
  const float rl = worldRadius(listener_);
  if (rs + rl < distance) return coneSource(path, memberCount, distance, axis, t1, t2, rs);
  overlappingSource(path, distance, axis, t1, t2, rs, rl);
}

// A single path is enough here, as there is no surface to sample; the cosine is therefore fixed at
// 1.
void DirectPathEvaluation::pointSource(const Path& path, std::uint32_t memberCount) {
  float p[4];
  path.source->toWorld(path.source->localCentre, p);
  p[3] = 0.0f;
  float q[4];
  nearPoint(p, q);
  float base[4];
  for (int b = 0; b < 4; ++b) base[b] = medium_.energyScale * kInverseFourPi;
  float d[4];
  trace(path, p, q, base, 1.0f, d);
  for (int i = 0; i < 3; ++i) path.target->direction[i] = d[i];
  // The group counts as a single path only if this source is its sole member.
  path.target->singlePath = memberCount == 1 ? 1 : 0;
}

// Samples the cone of directions that the source's sphere fills as seen from the listener's
// centre. The first ray runs along the axis and the others are random. It needs distance to be
// greater than sourceRadius, which the caller's test ensures.
void DirectPathEvaluation::coneSource(const Path& path, std::uint32_t memberCount, float distance,
                                      const float axis[4], const float t1[4], const float t2[4], float sourceRadius) {
  const SourceEntry& source = *path.source;
  const float sine = sourceRadius / distance;
  const float s2 = sine * sine;
  const float cosTheta = std::sqrt(std::fmax(0.0f, 1.0f - s2));
  std::uint64_t n = 1;
  // The sample count grows with the squared sine of the half angle, so small or distant sources
  // stay cheap. Radius 1 at distance 4 gives 0.0625; with a sampleCount of 64 the candidates are
  // 12 and 4, so n is 12.
  const float fromBase = 200.0f * s2, fromTask = float(task_.sampleCount) * s2;
  if (fromBase >= 1.0f) n = std::max<std::uint64_t>(n, std::uint64_t(fromBase));
  if (fromTask >= 1.0f) n = std::max<std::uint64_t>(n, std::uint64_t(fromTask));
  // With few samples the random rays count for less and the axis ray makes up the difference,
  // which softens noise. For n = 5 the share is 0.5 and the axis ray weighs 5 - 4 * 0.5 = 3, so
  // the weights still add up to n.
  const float share = std::fmin(1.0f, 0.1f * float(n));
  if (n == 1) {
    for (int i = 0; i < 3; ++i) path.target->direction[i] = axis[i];
    path.target->singlePath = memberCount == 1 ? 1 : 0;
  }
  float pl[4];
  listener_.toWorld(listener_.localCentre, pl);
  pl[3] = 0.0f;
  float origin[4];
  // The hit is computed in the source's local space, where its sphere is defined.
  source.toLocal(pl, origin);
  origin[3] = 0.0f;
  for (std::uint64_t i = 0; i < n; ++i) {
    float world[4];
    if (i == 0) {
      for (int k = 0; k < 4; ++k) world[k] = axis[k];
    } else {
      drawAround(random_, cosTheta, axis, t1, t2, world);
    }
    float dl[4];
    source.toLocalDirection(world, dl);
    dl[3] = 0.0f;
    prop::normalise3(dl);
    float t = 0.0f;
    // Rounding can make a ray at the cone's edge miss; it then uses the centre distance, so that
    // all n samples are kept.
    if (!intersectSphere(origin, dl, source.localCentre, source.radius, t)) t = distance;
    float x[4], normal[4];
    surfacePoint(source, origin, dl, t, x, normal);
    float q[4];
    nearPoint(x, q);
    const float toSource[4] = {x[0] - q[0], x[1] - q[1], x[2] - q[2], 0.0f};
    float d[4] = {toSource[0], toSource[1], toSource[2], 0.0f};
    prop::normalise3(d);
    // Since d points towards the source, a surface facing the listener has a negative dot product;
    // one facing away gives 0.
    const float cosine = -std::fmin(0.0f, prop::dot3(normal, d));
    const float weight = i == 0 ? float(n) - float(n - 1) * share : share;
    float base[4];
    for (int b = 0; b < 4; ++b) base[b] = medium_.energyScale * kInverseTwoPi / float(n) * weight;
    trace(path, x, q, base, cosine, d);
  }
}

// Handles spheres that touch or overlap, where no cone exists. The listener's sphere is moved back
// along the axis until it just clears the source, and the half space towards the source is sampled
// from there.
void DirectPathEvaluation::overlappingSource(const Path& path, float distance, const float axis[4], const float t1[4],
                                             const float t2[4], float sourceRadius, float listenerRadius) {
  const SourceEntry& source = *path.source;
  const std::uint64_t n = task_.sampleCount;
  // Zero or below here, hence a move away from the source. With distance 1 and radii 2 and 1 it is
  // -2, less the small offset, which puts the centres 3 apart.
  const float shift = distance - sourceRadius - listenerRadius - task_.rayOffset / snapshot_.metresPerUnit;
  float h[4] = {shift * axis[0], shift * axis[1], shift * axis[2], 0.0f};
  float o[4];
  listener_.toWorld(listener_.localCentre, o);
  for (int i = 0; i < 3; ++i) o[i] += h[i];
  o[3] = 0.0f;
  float origin[4];
  source.toLocal(o, origin);
  origin[3] = 0.0f;
  float base[4];
  for (int b = 0; b < 4; ++b) base[b] = n ? medium_.energyScale * kInverseTwoPi / float(n) : 0.0f;
  for (std::uint64_t i = 0; i < n; ++i) {
    float world[4];
    drawAround(random_, 0.0f, axis, t1, t2, world);
    float dl[4];
    source.toLocalDirection(world, dl);
    dl[3] = 0.0f;
    prop::normalise3(dl);
    float t = 0.0f;
    // A miss still counts in the divisor n, so it acts as a sample without energy.
    if (!intersectSphere(origin, dl, source.localCentre, source.radius, t)) continue;
    float x[4], normal[4];
    surfacePoint(source, origin, dl, t, x, normal);
    // The near point of the listener sphere moved by h.
    float unmoved[4] = {x[0] - h[0], x[1] - h[1], x[2] - h[2], 0.0f};
    float q[4];
    nearPoint(unmoved, q);
    for (int k = 0; k < 3; ++k) q[k] += h[k];
    float d[4] = {x[0] - q[0], x[1] - q[1], x[2] - q[2], 0.0f};
    prop::normalise3(d);
    const float cosine = -std::fmin(0.0f, prop::dot3(normal, d));
    trace(path, x, q, base, cosine, d);
  }
  // The directions of overlapping spheres spread out: the whole target's SH shrinks.
  const float sum = sourceRadius + listenerRadius;
  // The closer the centres, the weaker the direction: distance 1 with radii adding up to 3 scales
  // the coefficients by 1/3. The band energies in floats 0 to 3 are left alone.
  const float scale = sum > 0.0f ? std::fmin(1.0f, distance / sum) : 1.0f;
  DirectResponse& target = *path.target;
  for (std::uint32_t i = 0; i < target.binCount && target.data; ++i) {
    float* bin = target.bin(i);
    for (int k = 4; k < int(DirectResponse::kBinFloats); ++k) bin[k] *= scale;
  }
}

// Samples points on the source's own shape and joins each to the nearest point of the listener's
// sphere. Dividing a sample's weight by its density makes up for points that are drawn more often
// than others.
void DirectPathEvaluation::shapedSource(const Path& path) {
  const SourceEntry& source = *path.source;
  const std::uint64_t n = 2 * task_.sampleCount;
  for (std::uint64_t i = 0; i < n; ++i) {
    float point[4], normal[4], weight[4], density = 1.0f, areaDensity = 1.0f;
    sampleEmission(source, random_, point, normal, weight, &density, &areaDensity);
    float x[4], worldNormal[4];
    source.toWorld(point, x);
    x[3] = 0.0f;
    source.toWorldDirection(normal, worldNormal);
    prop::normalise3(worldNormal);
    float q[4];
    nearPoint(x, q);
    float d[4] = {x[0] - q[0], x[1] - q[1], x[2] - q[2], 0.0f};
    prop::normalise3(d);
    const float cosine = -std::fmin(0.0f, prop::dot3(worldNormal, d));
    float base[4];
    // A density of 0 gives no energy instead of a division by zero, but the path is still traced
    // and counts in the gains and minima.
    for (int b = 0; b < 4; ++b)
      base[b] = density > 0.0f ? medium_.energyScale * kInversePi / float(n) * weight[b] / density : 0.0f;
    trace(path, x, q, base, cosine, d);
  }
}

// Draws a point on both ends, so nearPoint is not needed. With two surfaces to cover it takes 4 *
// sampleCount pairs, against 2 * sampleCount when only the source has a shape.
void DirectPathEvaluation::shapedListener(const Path& path) {
  const SourceEntry& source = *path.source;
  const std::uint64_t n = 4 * task_.sampleCount;
  for (std::uint64_t i = 0; i < n; ++i) {
    float pointL[4], normalL[4], weightL[4], densityL = 1.0f, areaL = 1.0f;
    sampleEmission(listener_, random_, pointL, normalL, weightL, &densityL, &areaL);
    float pointS[4], normalS[4], weightS[4] = {1, 1, 1, 1}, densityS = 1.0f;
    if (source.primitiveCount > 0) {
      float areaS = 1.0f;
      sampleEmission(source, random_, pointS, normalS, weightS, &densityS, &areaS);
    } else {
      // A uniformly random normal; the point on the sphere along it (the centre for
      // a point source), weight over density 1.
      uniformDirection(random_, normalS);
      for (int k = 0; k < 3; ++k) pointS[k] = source.localCentre[k] + source.radius * normalS[k];
      pointS[3] = 0.0f;
    }
    float xl[4], xs[4], nl[4], ns[4];
    listener_.toWorld(pointL, xl);
    source.toWorld(pointS, xs);
    xl[3] = xs[3] = 0.0f;
    listener_.toWorldDirection(normalL, nl);
    source.toWorldDirection(normalS, ns);
    prop::normalise3(nl);
    prop::normalise3(ns);
    float d[4] = {xs[0] - xl[0], xs[1] - xl[1], xs[2] - xl[2], 0.0f};
    prop::normalise3(d);
    // Both surfaces must face each other for the pair to carry energy. A pair that does not is
    // still traced with cosine 0 and so still adds to the gain sum and sample count.
    const float cosine = std::fmax(0.0f, prop::dot3(nl, d)) * -std::fmin(0.0f, prop::dot3(ns, d));
    float base[4];
    for (int b = 0; b < 4; ++b) {
      const float fromListener = densityL > 0.0f ? weightL[b] / densityL : 0.0f;
      const float fromSource = densityS > 0.0f ? weightS[b] / densityS : 0.0f;
      // The ends are drawn independently, so their weight-to-density ratios multiply.
      base[b] = medium_.energyScale / float(n) * fromListener * fromSource;
    }
    trace(path, xs, xl, base, cosine, d);
  }
}

}  // namespace kyxa
