#pragma once

#include "interaction/surface/surface.h"

namespace tacx::interaction::surface {

// Half extents of a plane along its local x and y axes.
struct PlaneSize {
  float x = 0, y = 0;
};

// A one-sided plane through the pose, facing the pose's +Z, with a finite rectangle
// for rays and no bounds for closest points.
class PointablePlane final : public ISurface, public core::IBounds {
 public:
  PointablePlane(KYX::Pose pose, PlaneSize size);

  KYX::Pose getPose() const override { return pose_; }
  bool raycast(const SurfaceRay& ray, SurfaceHit& hit, float maxDistance) const override;
  bool closestSurfacePoint(KYX::Vector3 point, SurfaceHit& hit, float maxDistance) const override;
  core::Bounds getBounds() const override;

  void setPose(KYX::Pose pose);
  void setSize(PlaneSize size) { size_ = size; }
  KYX::Vector3 getNormal() const { return normal_; }
  PlaneSize size() const { return size_; }

 private:
  KYX::Vector3 normal_;
  float distance_ = 0;
  PlaneSize size_;
  KYX::Pose pose_;
};

}  // namespace tacx::interaction::surface
