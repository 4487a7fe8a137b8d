/*
 * Works out how far a button face stands out from its base while fingertips push on it. One
 * hovering interactor is tracked, and its postprocessed event triggers updateExtent, which then
 * looks at all the hovering interactors. When the tracked one leaves, another takes its place or
 * the face returns to rest. The handlers capture this, so the destructor has to remove them.
 */
#include "interaction/poke_button_visual.h"

#include <cmath>

#include "interaction/poke_interactor.h"

namespace tacx::interaction {

PokeButtonVisual::PokeButtonVisual(std::weak_ptr<PokeInteractable> interactable, const KYX::Pose& basePose,
                                   float maxExtent)
    : basePose_(basePose), maxExtent_(maxExtent), currentExtent_(maxExtent) {
  core::assertCondition(!interactable.expired());
  setInteractable(std::move(interactable), basePose, maxExtent);
}

PokeButtonVisual::~PokeButtonVisual() {
  detachInteractable();
  detachInteractor();
}

void PokeButtonVisual::setInteractable(std::weak_ptr<PokeInteractable> interactable, const KYX::Pose& basePose,
                                       float maxExtent) {
  detachInteractor();
  detachInteractable();
  interactable_ = std::move(interactable);
  basePose_ = basePose;
  maxExtent_ = maxExtent;
  if (auto live = interactable_.lock()) {
    interactorAddedHandlerId_ = live->interactorAddedHandlers.add([this](PokeInteractor* added) {
      // A second interactor needs no handler of its own, since updateExtent takes the minimum over
      // them all.
      if (!trackedInteractor_) track(added);
    });
    interactorRemovedHandlerId_ = live->interactorRemovedHandlers.add([this](PokeInteractor* removed) {
      if (removed != trackedInteractor_) return;
      detachInteractor();
      auto still = interactable_.lock();
      if (still && !still->interactors().empty()) {
        track(*still->interactors().begin());
      } else {
        // No postprocessed event is left to move the face, so it is reset here.
        updateExtent();
      }
    });
  }
  updateExtent();
}

void PokeButtonVisual::track(PokeInteractor* interactor) {
  trackedInteractor_ = interactor;
  postprocessedHandlerId_ = interactor->addPostprocessedHandler([this] { updateExtent(); });
}

void PokeButtonVisual::updateBasePose(const KYX::Pose& basePose, float maxExtent) {
  basePose_ = basePose;
  maxExtent_ = maxExtent;
  updateExtent();
}

void PokeButtonVisual::updateExtent() {
  float e = maxExtent_;
  if (auto live = interactable_.lock()) {
    for (PokeInteractor* interactor : live->interactors()) {
      // With maxExtent_ 0.02 and fingertips at 0.015 and -0.003, the minimum is -0.003, which the
      // clamp below turns into 0, flush with the base.
      e = std::fminf(interactor->normalDistance(*live, interactor->position()), e);
    }
    e = std::fmaxf(0, e);
  }
  currentExtent_ = e;
}

KYX::Pose PokeButtonVisual::currentPose() const {
  return {basePose_.rotation, basePose_.position + basePose_.rotation.rotate({0, 0, currentExtent_})};
}

void PokeButtonVisual::detachInteractor() {
  // Id 0 stands for no handler, so trackedInteractor_ is not touched while nothing is tracked.
  if (postprocessedHandlerId_ != 0) trackedInteractor_->removePostprocessedHandler(postprocessedHandlerId_);
  postprocessedHandlerId_ = 0;
  trackedInteractor_ = nullptr;
}

void PokeButtonVisual::detachInteractable() {
  if (auto live = interactable_.lock()) {
    if (interactorAddedHandlerId_ != 0) live->interactorAddedHandlers.remove(interactorAddedHandlerId_);
    if (interactorRemovedHandlerId_ != 0) live->interactorRemovedHandlers.remove(interactorRemovedHandlerId_);
  }
  interactorAddedHandlerId_ = 0;
  interactorRemovedHandlerId_ = 0;
}

}  // namespace tacx::interaction
