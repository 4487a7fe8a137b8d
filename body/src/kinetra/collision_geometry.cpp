/*
 * Poses tapered capsules in world space and measures how far two of them overlap.
 * PosedCapsules::update must run before capsuleOverlap, which finds the closest points of the two
 * axes and compares their distance with the radii there.
 */
#include "kinetra/collision_geometry.h"

#include <algorithm>
#include <cmath>

namespace kinetra {

void PosedCapsules::update(const SkeletonState& state, const CollisionCapsuleList& capsules) {
  const size_t n = capsules.size();
  segmentStart.resize(n);
  segmentAxis.resize(n);
  endRadii.resize(n);
  radiusChange.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const CollisionCapsule& capsule = capsules[i];
    // Each capsule needs a valid parent joint, since the index is used unchecked.
    const JointState& joint = state.jointState[capsule.parent];
    const Affine3f world = joint.transformation * capsule.localTransform;
    segmentStart[i] = world.translation();
    segmentAxis[i] = world.linear().col(0) * capsule.length;
    endRadii[i] = capsule.radius * joint.scale;
    radiusChange[i] = endRadii[i][1] - endRadii[i][0];
  }
}

SegmentPoints closestSegmentPoints(const Vector3f& p0, const Vector3f& d0, const Vector3f& p1, const Vector3f& d1,
                                   float cutoff) {
  const SegmentPoints invalid;
  const float cutoffSquared = cutoff * cutoff;
  const Vector3f r = p0 - p1;
  const float a = d0.dot(d0);
  const float e = d1.dot(d1);
  const float b = d0.dot(d1);
  const float f = d0.dot(r);
  const float g = d1.dot(r);
  const float den = a * e - b * b;

  // Fractions stay as numerator and denominator so that clamping needs no division. The s pair
  // becomes result.t, on the first segment, and the t pair becomes result.s.
  float sNumerator, sDenominator = den;
  float tNumerator, tDenominator = den;
  if (den < 1e-7f) {
    if (r.squaredNorm() > cutoffSquared) return invalid;
    sNumerator = 0.0f;
    sDenominator = 1.0f;
    tNumerator = g;
    tDenominator = e;
  } else {
    sNumerator = b * g - f * e;
    tNumerator = a * g - f * b;
    // The infinite lines are never farther apart than the segments, so this can reject early.
    const Vector3f unclamped = p0 + d0 * (sNumerator / den) - (p1 + d1 * (tNumerator / den));
    if (unclamped.squaredNorm() > cutoffSquared) return invalid;
    if (sNumerator < 0.0f) {
      sNumerator = 0.0f;
      tNumerator = g;
      tDenominator = e;
    } else if (sNumerator > sDenominator) {
      // Past the first segment's end, so its end is projected onto the second. With p0 = (0,0,0),
      // d0 = (2,0,0), p1 = (3,-1,0), d1 = (0,2,0), 24 > 16 clamps to 1, and the second fraction is
      // 2 / 4 = 0.5.
      sNumerator = sDenominator;
      tNumerator = g + b;
      tDenominator = e;
    }
  }
  if (tNumerator < 0.0f) {
    tNumerator = 0.0f;
    sNumerator = std::clamp(-f, 0.0f, a);
    sDenominator = a;
  } else if (tNumerator > tDenominator) {
    tNumerator = tDenominator;
    sNumerator = std::clamp(b - f, 0.0f, a);
    sDenominator = a;
  }
  SegmentPoints result;
  // Zero-length segments have a zero denominator; this test avoids 0 / 0.
  result.t = std::abs(sNumerator) < 1e-7f ? 0.0f : sNumerator / sDenominator;
  result.s = std::abs(tNumerator) < 1e-7f ? 0.0f : tNumerator / tDenominator;
  const float distanceSquared = (p0 + d0 * result.t - (p1 + d1 * result.s)).squaredNorm();
  if (distanceSquared > cutoffSquared) return invalid;
  result.distance = std::sqrt(distanceSquared);
  result.valid = true;
  return result;
}

CapsuleOverlap capsuleOverlap(const PosedCapsules& posed, size_t a, size_t b) {
  const Vector2f& ra = posed.endRadii[a];
  const Vector2f& rb = posed.endRadii[b];
  const float cutoff = std::max(ra[0], ra[1]) + std::max(rb[0], rb[1]);
  const SegmentPoints points =
      closestSegmentPoints(posed.segmentStart[a], posed.segmentAxis[a], posed.segmentStart[b], posed.segmentAxis[b], cutoff);
  CapsuleOverlap result;
  if (!points.valid) return result;
  result.valid = true;
  result.t = points.t;
  result.s = points.s;
  result.distance = points.distance;
  // Radii 1 to 0.5 at t = 0.5 give 0.75; with a constant 0.5 and distance 1 the overlap is 0.25.
  // At distance 1.4 it is -0.15, valid but not in contact.
  result.overlap = points.t * posed.radiusChange[a] + ra[0] + rb[0] + points.s * posed.radiusChange[b] - points.distance;
  return result;
}

}  // namespace kinetra
