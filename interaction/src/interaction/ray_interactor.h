/*
 * Declares a ray interactor, its settings and a read-only view of the target it points at.
 * doPreprocess() turns the pose into a ray, computeCandidate() picks a target and refreshes the
 * view, and a selection then follows a motion or casts against the select surface. The pose comes
 * either from a provider or from setPose(), not from both. The interactor owns the motion, which
 * it creates on selection and destroys on unselection.
 */
#pragma once

#include <memory>

#include "interaction/interactor.h"
#include "interaction/ray_interactable.h"
#include "interaction/surface/surface.h"

namespace tacx::interaction {

class ICandidateProperty {
 public:
  virtual ~ICandidateProperty() = default;
};

class ICandidatePosition : public ICandidateProperty {
 public:
  virtual KYX::Vector3 candidatePosition() const = 0;
};

struct RayInteractorConfig {
  float maxRayLength = 1.0f;
  float equalDistanceThreshold = 0.01f;
};

// A ray from a pose that hovers the nearest ray interactable it hits; selection
// comes only from the attached selector.
class RayInteractor final : public PointerInteractor<RayInteractor, RayInteractable> {
 public:
  class RayCandidateProperties final : public ICandidatePosition {
   public:
    KYX::Vector3 candidatePosition() const override { return position; }
    // Null when the last search found nothing. doSelectUpdate() does not refresh it.
    RayInteractable* candidate = nullptr;
    KYX::Vector3 position;
  };

  RayInteractor() : RayInteractor({}, nullptr, nullptr, nullptr, nullptr) {}
  RayInteractor(RayInteractorConfig config, std::shared_ptr<input::IPose> poseProvider,
                std::shared_ptr<select::ISelector> selector, std::shared_ptr<active_state::IActiveState> activeState,
                std::shared_ptr<core::IPayload> payload);
  ~RayInteractor() override;

  KYX::Vector3 getOrigin() const { return pose_.position; }
  KYX::Vector3 getEnd() const { return end_; }
  // Applies from the next cast; end_ is not recomputed here.
  void setMaxRayLength(float length) { maxRayLength_ = length; }
  void setPose(const KYX::Pose& pose);
  const ICandidateProperty* candidateProperties() const { return candidateProperties_.get(); }
  const surface::SurfaceHit& hit() const { return hit_; }
  bool hasHit() const { return hasHit_; }

 protected:
  RayInteractor* self() override { return this; }
  void doPreprocess() override;
  void doSelectUpdate() override;
  void selectedInteractableSet(RayInteractable* i) override;
  void selectedInteractableUnset(RayInteractable* i) override;
  RayInteractable* computeCandidate() override;
  KYX::Pose pointerPose() override;

 private:
  KYX::Vector3 forward() const { return pose_.rotation.rotate(localForward_); }

  KYX::Pose pose_;
  std::unique_ptr<IRayMotion> motion_;
  surface::SurfaceHit selectionHit_;
  KYX::Pose motionLocalHitPose_;
  // Rebuilt in doPreprocess(), so a pose passed to setPose() reaches the casts only after that.
  surface::SurfaceRay ray_{{0, 0, 0}, {0, 0, -1}};
  surface::SurfaceHit hit_;
  bool hasHit_ = false;
  // Created once, so the pointer from candidateProperties() stays the same for the interactor's
  // lifetime while each search rewrites the content.
  std::shared_ptr<RayCandidateProperties> candidateProperties_;
  float maxRayLength_;
  float equalDistanceThreshold_;
  std::shared_ptr<input::IPose> poseProvider_;
  KYX::Vector3 end_;
  KYX::Vector3 localUp_{0, 1, 0};
  KYX::Vector3 localForward_{0, 0, -1};
};

}  // namespace tacx::interaction
