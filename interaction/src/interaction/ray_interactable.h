/*
 * Describes what a ray interactor needs from its target: surfaces to cast against and an optional
 * source of motions. Hovering uses the first surface, and the fallback surface matters only when
 * the ray hits no candidate directly. Once selected, the target is tracked through a motion if its
 * source makes one, otherwise through the select surface.
 */
#pragma once

#include <memory>

#include "interaction/interactable.h"
#include "interaction/surface/surface.h"

namespace tacx::interaction {

// Declared rather than included, because ray_interactor.h includes this header.
class RayInteractor;

// A moving selection point handed out by a motion source (none exists here).
class IRayMotion {
 public:
  virtual ~IRayMotion() = default;
  virtual KYX::Pose currentPose() const = 0;
  // Called before advance() in each select update; currentPose() is read after both.
  virtual void followPointer(const KYX::Pose& pointer) = 0;
  // Receives the motion's own current pose when the selection ends, before the motion is
  // destroyed.
  virtual void stopAt(const KYX::Pose& pose) = 0;
  virtual void advance() = 0;
};

class IRayMotionSource {
 public:
  virtual ~IRayMotionSource() = default;
  // The caller owns the result, which may be null. target lies at the hit point and is oriented by
  // the negated hit normal.
  virtual std::unique_ptr<IRayMotion> createMotion(const KYX::Pose& target, const KYX::Pose& pointer) = 0;
};

// The target of ray interactors: the surfaces a ray is cast against.
class RayInteractable final : public PointerInteractable<RayInteractor, RayInteractable> {
 public:
  RayInteractable(std::shared_ptr<surface::ISurface> surface, std::shared_ptr<IPointerEventTarget> target,
                  std::shared_ptr<surface::ISurface> selectSurface, std::shared_ptr<IRayMotionSource> motionSource,
                  std::shared_ptr<surface::ISurface> fallbackSurface);
  ~RayInteractable() override;

  surface::ISurface* getSurface() const { return surface_.get(); }
  // Replaces the hover surface only.
  void setSurface(std::shared_ptr<surface::ISurface> surface) { surface_ = std::move(surface); }
  bool raycastSelectSurface(const surface::SurfaceRay& ray, surface::SurfaceHit& hit, float maxDistance) const;
  bool raycastFallbackSurface(const surface::SurfaceRay& ray, surface::SurfaceHit& hit, float maxDistance) const;
  bool hasFallbackSurface() const { return fallbackSurface_ != nullptr; }
  std::unique_ptr<IRayMotion> createMotion(const KYX::Pose& target, const KYX::Pose& pointer) const;
  std::int32_t tiebreakerScore() const { return tiebreakerScore_; }

 private:
  std::shared_ptr<surface::ISurface> surface_;
  std::shared_ptr<surface::ISurface> selectSurface_;
  std::shared_ptr<surface::ISurface> fallbackSurface_;
  std::shared_ptr<IRayMotionSource> motionSource_;
  std::int32_t tiebreakerScore_ = 0;
};

}  // namespace tacx::interaction
