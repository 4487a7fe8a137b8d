/*
 * Sets up and tears down a ray target and forwards casts to its surfaces, treating an absent
 * optional part as a miss or a null motion.
 */
#include "interaction/ray_interactable.h"

#include "interaction/ray_interactor.h"

namespace tacx::interaction {

RayInteractable::RayInteractable(std::shared_ptr<surface::ISurface> surface,
                                 std::shared_ptr<IPointerEventTarget> target,
                                 std::shared_ptr<surface::ISurface> selectSurface,
                                 std::shared_ptr<IRayMotionSource> motionSource,
                                 std::shared_ptr<surface::ISurface> fallbackSurface)
    : PointerInteractable(nullptr),
      surface_(std::move(surface)),
      selectSurface_(std::move(selectSurface)),
      fallbackSurface_(std::move(fallbackSurface)),
      motionSource_(std::move(motionSource)) {
  // Without a separate select surface, selection keeps casting against the surface given here,
  // even after setSurface() replaces the hover one.
  if (!selectSurface_) selectSurface_ = surface_;
  enable();
  setPointerEventTarget(std::move(target));
}

// Undoes the constructor's last two steps in reverse order, while the surfaces and the motion
// source still exist.
RayInteractable::~RayInteractable() {
  dropPointerEventTarget();
  disable();
}

bool RayInteractable::raycastSelectSurface(const surface::SurfaceRay& ray, surface::SurfaceHit& hit,
                                           float maxDistance) const {
  return selectSurface_ && selectSurface_->raycast(ray, hit, maxDistance);
}

bool RayInteractable::raycastFallbackSurface(const surface::SurfaceRay& ray, surface::SurfaceHit& hit,
                                             float maxDistance) const {
  // A missing surface counts as a miss and leaves hit untouched.
  return fallbackSurface_ && fallbackSurface_->raycast(ray, hit, maxDistance);
}

std::unique_ptr<IRayMotion> RayInteractable::createMotion(const KYX::Pose& target, const KYX::Pose& pointer) const {
  // A null result is a normal case: the interactor then casts against the select surface on each
  // update.
  return motionSource_ ? motionSource_->createMotion(target, pointer) : nullptr;
}

}  // namespace tacx::interaction
