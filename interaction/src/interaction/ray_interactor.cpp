/*
 * Turns a pose into a ray, hovers the nearest target the ray hits and keeps a hit point while a
 * target is selected. doPreprocess() has to run first, since the casts read the ray it builds.
 * computeCandidate() and doSelectUpdate() both write hit_, hasHit_ and end_, and a selection
 * starts from the hit that hovering left there. If the target supplies a motion, it replaces
 * raycasting until the selection ends.
 */
#include "interaction/ray_interactor.h"

#include <cmath>
#include <vector>

#include "interaction/look_rotation.h"

namespace tacx::interaction {
namespace {

constexpr float kFloatMax = 3.4028235e38f;

KYX::Pose compose(const KYX::Pose& a, const KYX::Pose& b) {
  return {a.rotation.multiply(b.rotation), a.position + a.rotation.rotate(b.position)};
}

}  // namespace

RayInteractor::RayInteractor(RayInteractorConfig config, std::shared_ptr<input::IPose> poseProvider,
                             std::shared_ptr<select::ISelector> selector,
                             std::shared_ptr<active_state::IActiveState> activeState,
                             std::shared_ptr<core::IPayload> payload)
    : PointerInteractor(std::move(activeState), std::move(payload)),
      candidateProperties_(std::make_shared<RayCandidateProperties>()),
      maxRayLength_(config.maxRayLength),
      equalDistanceThreshold_(config.equalDistanceThreshold),
      poseProvider_(std::move(poseProvider)) {
  setSelector(std::move(selector));
  enableView();
}

// Detaching happens in this body because the members and overrides of this class are gone once the
// base destructor runs.
RayInteractor::~RayInteractor() {
  try {
    detachAndDisable();
  } catch (...) {
    // Destruction goes on whatever a handler did.
  }
}

void RayInteractor::setPose(const KYX::Pose& pose) {
  // With a provider present, doPreprocess() would overwrite a pose set here.
  core::assertCondition(poseProvider_ == nullptr);
  pose_ = pose;
}

void RayInteractor::doPreprocess() {
  if (poseProvider_) pose_ = poseProvider_->getPose();
  ray_.origin = pose_.position;
  ray_.direction = forward();
}

RayInteractable* RayInteractor::computeCandidate() {
  // hit_ keeps its old content when nothing is found, so hasHit_ decides whether it may be read.
  hasHit_ = false;
  float best = kFloatMax;
  RayInteractable* candidate = nullptr;
  KYX::Vector3 candidatePoint;
  const std::vector<RayInteractable*>& snapshot = candidateSnapshot();
  for (RayInteractable* i : snapshot) {
    surface::SurfaceHit hit;
    if (!i->getSurface()->raycast(ray_, hit, maxRayLength_)) continue;
    // A distance within the threshold of the best is a tie, which only a higher score wins. With a
    // threshold of 0.01 and equal scores, 0.500 followed by 0.495 keeps the first, while 0.485 is
    // 0.015 nearer and replaces it.
    bool replace = std::fabs(hit.distance - best) < equalDistanceThreshold_
                       ? candidate && i->tiebreakerScore() > candidate->tiebreakerScore()
                       : hit.distance < best;
    if (!replace) continue;
    best = hit.distance;
    hit_ = hit;
    hasHit_ = true;
    candidate = i;
    candidatePoint = hit.point;
  }
  if (!candidate) {
    // This pass runs only if no hover surface was hit. It ranks targets by the gap between the
    // fallback hit and their own surface, not by distance along the ray.
    float bestGap = kFloatMax;
    for (RayInteractable* i : snapshot) {
      surface::SurfaceHit fallback;
      if (!i->raycastFallbackSurface(ray_, fallback, maxRayLength_)) continue;
      surface::SurfaceHit onSurface;
      if (!i->getSurface()->closestSurfacePoint(fallback.point, onSurface, 0)) continue;
      float gap = KYX::distance(fallback.point, onSurface.point);
      if (!(gap < bestGap)) continue;
      bestGap = gap;
      best = KYX::distance(pose_.position, fallback.point);
      hit_ = fallback;
      hasHit_ = true;
      candidate = i;
      candidatePoint = fallback.point;
    }
  }
  if (!candidate) best = maxRayLength_;
  end_ = pose_.position + forward() * best;
  candidateProperties_->candidate = candidate;
  candidateProperties_->position = candidatePoint;
  return candidate;
}

void RayInteractor::doSelectUpdate() {
  if (motion_) {
    motion_->followPointer(pose_);
    motion_->advance();
    // The hit rides along with the motion: a stored offset of (0, 0.1, 0) on an unrotated motion
    // at (1, 0, -2) puts it at (1, 0.1, -2).
    KYX::Pose selection = compose(motion_->currentPose(), motionLocalHitPose_);
    selectionHit_.point = selection.position;
    selectionHit_.normal = selection.rotation.rotate(localForward_);
    hit_ = selectionHit_;
    hasHit_ = true;
    end_ = selectionHit_.point;
    return;
  }
  hasHit_ = false;
  surface::SurfaceHit hit;
  if (RayInteractable* s = selected(); s && s->raycastSelectSurface(ray_, hit, maxRayLength_)) {
    end_ = hit.point;
    hit_ = hit;
    hasHit_ = true;
  } else {
    end_ = pose_.position + forward() * maxRayLength_;
  }
}

void RayInteractor::selectedInteractableSet(RayInteractable* i) {
  if (i && hasHit_) {
    selectionHit_ = hit_;
    KYX::Pose hitPose{lookRotationWithDefaultUp(selectionHit_.normal), selectionHit_.point};
    KYX::Pose target{lookRotationWithDefaultUp(-selectionHit_.normal), selectionHit_.point};
    // Created before the base call, so a pointerPose() made during that call already follows the
    // motion.
    motion_ = i->createMotion(target, pose_);
    if (motion_) motionLocalHitPose_ = compose(motion_->currentPose().inverse(), hitPose);
  }
  PointerInteractor::selectedInteractableSet(i);
}

void RayInteractor::selectedInteractableUnset(RayInteractable* i) {
  if (motion_) motion_->stopAt(motion_->currentPose());
  PointerInteractor::selectedInteractableUnset(i);
  // Released only after the base call, so pointerPose() can still report the motion's pose during
  // it.
  motion_.reset();
}

KYX::Pose RayInteractor::pointerPose() {
  if (motion_) return motion_->currentPose();
  if (!hasHit_) return {};
  KYX::Vector3 up = pose_.rotation.rotate(localUp_);
  // With the normal along the rotated up there is no cross product to build on.
  KYX::Quaternion rotation = isParallel(up, hit_.normal) ? lookRotationWithDefaultUp(hit_.normal)
                                                         : KYX::Quaternion::lookRotation(hit_.normal, up);
  return {rotation, hit_.point};
}

}  // namespace tacx::interaction
