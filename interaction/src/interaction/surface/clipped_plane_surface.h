#pragma once

#include <memory>
#include <vector>

#include "interaction/surface/pointable_plane.h"

namespace tacx::interaction::surface {

// A plane cut down to the region its clip boxes share.
class ClippedPlaneSurface final : public ISurfacePatch, public core::IBounds {
 public:
  // A box at an offset in its provider's frame, with full edge lengths.
  struct ClipBox {
    std::shared_ptr<input::IPose> poseProvider;
    KYX::Vector3 position;
    KYX::Vector3 size;
  };

  ClippedPlaneSurface(std::shared_ptr<PointablePlane> plane, std::vector<ClipBox> clipBoxes);

  KYX::Pose getPose() const override { return plane_->getPose(); }
  bool raycast(const SurfaceRay& ray, SurfaceHit& hit, float maxDistance) const override;
  bool closestSurfacePoint(KYX::Vector3 point, SurfaceHit& hit, float maxDistance) const override;
  ISurface& getBackingSurface() const override { return *plane_; }
  core::Bounds getBounds() const override { return plane_->getBounds(); }

  PointablePlane& plane() const { return *plane_; }
  // The shared region in the plane's local frame; false when the boxes share none.
  bool computeClippedBounds(core::Bounds& bounds) const;

 private:
  std::shared_ptr<PointablePlane> plane_;
  std::vector<ClipBox> clipBoxes_;
};

}  // namespace tacx::interaction::surface
