#pragma once

#include "kinetra/skeleton.h"

#include <vector>

namespace kinetra {

// A capsule fixed to a joint; its axis runs along local x from 0 to length, and its
// radius changes linearly from radius[0] to radius[1].
struct CollisionCapsule {
  Affine3f localTransform = Affine3f::Identity();
  Vector2f radius = Vector2f::Zero();
  size_t parent = kInvalidIndex;
  float length = 0.0f;
};

using CollisionCapsuleList = std::vector<CollisionCapsule>;

// The capsules in world space for one skeleton state.
struct PosedCapsules {
  std::vector<Vector3f> segmentStart;
  std::vector<Vector3f> segmentAxis;
  std::vector<Vector2f> endRadii;
  std::vector<float> radiusChange;

  void update(const SkeletonState& state, const CollisionCapsuleList& capsules);
};

struct SegmentPoints {
  float t = 0.0f;  // fraction along the first segment
  float s = 0.0f;  // fraction along the second
  float distance = 3.4028235e38f;
  bool valid = false;
};

// Closest points of the segments start + u x axis (u in 0..1); invalid when they lie
// farther apart than the cutoff.
SegmentPoints closestSegmentPoints(const Vector3f& start0, const Vector3f& axis0, const Vector3f& start1,
                                   const Vector3f& axis1, float cutoff);

struct CapsuleOverlap {
  bool valid = false;
  float t = 0.0f;
  float s = 0.0f;
  float distance = 0.0f;
  float overlap = 0.0f;  // sum of the radii at the closest axis points minus their distance

  bool inContact() const { return valid && overlap > 0.0f; }
};

CapsuleOverlap capsuleOverlap(const PosedCapsules& posed, size_t a, size_t b);

}  // namespace kinetra
