/*
 * Intersects rays with a plane and projects points onto it, using a unit normal and an offset such
 * that dot(normal_, p) + distance_ is the signed distance of p. setPose derives both from the
 * pose, so the pose must not change by another route; raycast still takes the rectangle's center
 * and axes from pose_.
 */
#include "interaction/surface/pointable_plane.h"

#include <cmath>

namespace tacx::interaction::surface {

PointablePlane::PointablePlane(KYX::Pose pose, PlaneSize size) : size_(size) { setPose(pose); }

void PointablePlane::setPose(KYX::Pose pose) {
  normal_ = pose.rotation.rotate({0, 0, 1}).normalized();
  distance_ = -KYX::dot(normal_, pose.position);
  pose_ = pose;
}

bool PointablePlane::raycast(const SurfaceRay& ray, SurfaceHit& hit, float maxDistance) const {
  hit = {ray.origin, normal_, 0};
  float s = KYX::dot(normal_, ray.origin) + distance_;
  if (s < 0) return false;  // only hit from the side the normal faces
  if (maxDistance > 0 && s > maxDistance) return false;
  KYX::Vector3 u = ray.direction.normalized();
  float denominator = KYX::dot(normal_, u);
  if (std::fabs(denominator) < 1e-5f) return false;
  float t = -s / denominator;
  // Written as a negation so that NaN is refused too; an origin lying on the plane gives t = 0 and
  // misses.
  if (!(t > 0)) return false;
  hit.point = ray.origin + u * t;
  hit.distance = t;
  KYX::Vector3 d = hit.point - pose_.position;
  if (std::fabs(KYX::dot(d, pose_.rotation.rotate({1, 0, 0}))) > size_.x) return false;
  if (std::fabs(KYX::dot(d, pose_.rotation.rotate({0, 1, 0}))) > size_.y) return false;
  return true;
}

bool PointablePlane::closestSurfacePoint(KYX::Vector3 point, SurfaceHit& hit, float maxDistance) const {
  float s = KYX::dot(normal_, point) + distance_;
  if (maxDistance > 0 && std::fabs(s) > maxDistance) return false;
  hit = {point - normal_ * s, normal_, std::fabs(s)};
  return true;
}

core::Bounds PointablePlane::getBounds() const {
  auto halfExtent = [](float normalComponent) {
    // The axis the normal points along gets a tiny half extent and the others a huge one, so a
    // plane tilted against all three axes has bounds that exclude practically nothing.
    return std::fabs(normalComponent) >= 0.99999988f ? 0.5f * 1.1920929e-7f : 0.5f * 3.4028235e38f;
  };
  KYX::Vector3 extents{halfExtent(normal_.x), halfExtent(normal_.y), halfExtent(normal_.z)};
  return {pose_.position - extents, pose_.position + extents, pose_.position, extents};
}

}  // namespace tacx::interaction::surface
