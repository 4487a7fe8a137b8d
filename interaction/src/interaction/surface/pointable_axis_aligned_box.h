#pragma once

#include "interaction/surface/surface.h"

namespace tacx::interaction::surface {

// A box aligned with the world axes. Corners are stored as given (no reordering).
class PointableAxisAlignedBox final : public ISurface, public core::IBounds {
 public:
  PointableAxisAlignedBox(KYX::Vector3 center, KYX::Vector3 size);

  KYX::Pose getPose() const override { return {KYX::Quaternion::identity(), bounds_.center}; }
  bool raycast(const SurfaceRay& ray, SurfaceHit& hit, float maxDistance) const override;
  bool closestSurfacePoint(KYX::Vector3 point, SurfaceHit& hit, float maxDistance) const override;
  core::Bounds getBounds() const override { return bounds_; }

  void setBounds(KYX::Vector3 min, KYX::Vector3 max);
  void setCentroidAndSize(KYX::Vector3 center, KYX::Vector3 size);
  void setCentroid(KYX::Vector3 center) { setCentroidAndSize(center, bounds_.extents * 2); }
  void setSize(KYX::Vector3 size) { setCentroidAndSize(bounds_.center, size); }
  void setMin(KYX::Vector3 min) { setBounds(min, bounds_.max); }
  void setMax(KYX::Vector3 max) { setBounds(bounds_.min, max); }

  // 0 to 5: -x, +x, -y, +y, -z, +z; ties go to the higher index.
  int closestFace(KYX::Vector3 point) const;
  static KYX::Vector3 faceNormal(int face);

 private:
  core::Bounds bounds_;
};

}  // namespace tacx::interaction::surface
