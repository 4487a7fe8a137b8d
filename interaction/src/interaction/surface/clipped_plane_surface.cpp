/*
 * Restricts a plane to the region shared by a set of clip boxes. Each query asks the plane first,
 * then intersects the boxes in the plane's local space. raycast() rejects a hit outside that
 * region, whereas closestSurfacePoint() pulls the point into it. Poses are read again on each
 * query, so a moved plane or box needs no rebuild.
 */
#include "interaction/surface/clipped_plane_surface.h"

#include <algorithm>

#include "core/assert_condition.h"

namespace tacx::interaction::surface {
namespace {

constexpr float kUnbounded = 1.7014117e38f;

KYX::Vector3 toPlaneLocal(const KYX::Pose& plane, KYX::Vector3 world) {
  // The conjugate undoes the rotation only if the quaternion has unit length.
  return plane.rotation.conjugate().rotate(world - plane.position);
}

bool within(KYX::Vector3 v, const core::Bounds& b) {
  return b.min.x <= v.x && v.x <= b.max.x && b.min.y <= v.y && v.y <= b.max.y && b.min.z <= v.z &&
         v.z <= b.max.z;
}

}  // namespace

ClippedPlaneSurface::ClippedPlaneSurface(std::shared_ptr<PointablePlane> plane, std::vector<ClipBox> clipBoxes)
    : plane_(std::move(plane)), clipBoxes_(std::move(clipBoxes)) {
  for (const ClipBox& box : clipBoxes_) {
    core::assertCondition(box.size.x >= 0);
    core::assertCondition(box.size.y >= 0);
    core::assertCondition(box.size.z >= 0);
  }
}

// Without boxes the bounds stay at the kUnbounded limits. Two boxes spanning -1 to 1 and 0.5 to 3
// in x leave 0.5 to 1, with center 0.75 and extents 0.25.
bool ClippedPlaneSurface::computeClippedBounds(core::Bounds& bounds) const {
  bounds.min = {-kUnbounded, -kUnbounded, -kUnbounded};
  bounds.max = {kUnbounded, kUnbounded, kUnbounded};
  bounds.center = {};
  bounds.extents = {kUnbounded, kUnbounded, kUnbounded};
  KYX::Pose planePose = plane_->getPose();
  for (const ClipBox& box : clipBoxes_) {
    KYX::Pose q = box.poseProvider->getPose();
    KYX::Vector3 local = toPlaneLocal(planePose, q.rotation.rotate(box.position) + q.position);
    KYX::Vector3 low = local - box.size * 0.5f;
    KYX::Vector3 high = local + box.size * 0.5f;
    KYX::Vector3 min{std::max(bounds.min.x, low.x), std::max(bounds.min.y, low.y), std::max(bounds.min.z, low.z)};
    KYX::Vector3 max{std::min(bounds.max.x, high.x), std::min(bounds.max.y, high.y),
                     std::min(bounds.max.z, high.z)};
    // The strict comparison keeps boxes that merely touch, as a region of zero width. On false,
    // bounds holds an unfinished intersection and must not be used.
    if (min.x > max.x || min.y > max.y || min.z > max.z) return false;
    bounds.min = min;
    bounds.max = max;
    bounds.extents = (max - min) * 0.5f;
    bounds.center = min + bounds.extents;
  }
  return true;
}

bool ClippedPlaneSurface::raycast(const SurfaceRay& ray, SurfaceHit& hit, float maxDistance) const {
  core::Bounds clipped;
  if (!plane_->raycast(ray, hit, maxDistance) || !computeClippedBounds(clipped)) return false;
  return within(toPlaneLocal(plane_->getPose(), hit.point), clipped);
}

bool ClippedPlaneSurface::closestSurfacePoint(KYX::Vector3 point, SurfaceHit& hit, float maxDistance) const {
  core::Bounds clipped;
  if (!plane_->closestSurfacePoint(point, hit, maxDistance) || !computeClippedBounds(clipped)) return false;
  KYX::Pose planePose = plane_->getPose();
  KYX::Vector3 local = toPlaneLocal(planePose, hit.point);
  local = {KYX::clampTo(local.x, clipped.min.x, clipped.max.x), KYX::clampTo(local.y, clipped.min.y, clipped.max.y),
           KYX::clampTo(local.z, clipped.min.z, clipped.max.z)};
  hit.point = planePose.rotation.rotate(local) + planePose.position;
  hit.distance = (point - hit.point).length();
  // Clamping can move the point farther away than the plane's own answer, so the limit is tested
  // again. Zero or a negative limit means none here.
  return maxDistance <= 0 || hit.distance <= maxDistance;
}

}  // namespace tacx::interaction::surface
