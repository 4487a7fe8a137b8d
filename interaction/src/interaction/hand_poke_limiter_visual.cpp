/*
 * Holds the synthetic hand's wrist so that the poking fingertip stays on the touched surface.
 * Handlers on the poke interactor merely switch the lock on or off through follow; update() then
 * works out the wrist pose anew on each call while the lock is on. The data source and the
 * synthetic hand are held weakly and may disappear, the interactor is shared and stays alive with
 * this object.
 */
#include "interaction/hand_poke_limiter_visual.h"

#include "core/assert_condition.h"
#include "interaction/poke_interactor.h"

namespace tacx::interaction {

HandPokeLimiterVisual::HandPokeLimiterVisual(std::weak_ptr<data_source::IHandDataSource> handDataSource,
                                             std::shared_ptr<PokeInteractor> pokeInteractor,
                                             std::weak_ptr<data_source::SyntheticHand> syntheticHand)
    : handDataSource_(std::move(handDataSource)),
      pokeInteractor_(std::move(pokeInteractor)),
      syntheticHand_(std::move(syntheticHand)) {
  core::assertCondition(pokeInteractor_ != nullptr);
  if (!pokeInteractor_) return;
  // A state change carries no contact flag, so the handler asks the interactor for it.
  stateChangedHandlerId_ = pokeInteractor_->addStateChangedHandler(
      [this](InteractorStateChangeArgs) { follow(pokeInteractor_->inContact()); });
  contactChangedHandlerId_ = pokeInteractor_->contactChangedHandlers.add([this](bool inContact) { follow(inContact); });
}

HandPokeLimiterVisual::~HandPokeLimiterVisual() {
  // Both handlers capture this, and the shared interactor can outlive this object, so both are
  // removed here.
  if (pokeInteractor_) pokeInteractor_->contactChangedHandlers.remove(contactChangedHandlerId_);
  if (wristLocked_) releaseWrist();
  if (pokeInteractor_) pokeInteractor_->removeStateChangedHandler(stateChangedHandlerId_);
}

// The wrist itself is written by the next update.
void HandPokeLimiterVisual::follow(bool inContact) {
  if (inContact) {
    wristLocked_ = true;
  } else {
    releaseWrist();
  }
}

void HandPokeLimiterVisual::releaseWrist() {
  auto hand = syntheticHand_.lock();
  if (!hand) return;
  hand->unlockWrist(data_source::SyntheticHand::kPosition | data_source::SyntheticHand::kRotation);
  wristLocked_ = false;
}

void HandPokeLimiterVisual::update() {
  if (!wristLocked_) return;
  auto source = handDataSource_.lock();
  auto hand = syntheticHand_.lock();
  if (!source || !hand) return;
  KYX::Pose root = source->data().rootPose;
  KYX::Vector3 o = pokeInteractor_->position();
  KYX::Vector3 t = pokeInteractor_->contactPoint();
  KYX::Vector3 n = pokeInteractor_->contactNormal();
  float r = pokeInteractor_->radius();
  // Shifts the whole hand by the offset that brings the fingertip sphere's centre to one radius
  // above the contact point. With the surface at height 0, the normal up, a radius of 0.01 and the
  // fingertip at -0.02, the root rises by 0.03.
  KYX::Pose locked{root.rotation, root.position - o + t + n * r};
  hand->lockWrist(locked, 1.0f, data_source::SyntheticHand::kPosition | data_source::SyntheticHand::kRotation, true);
}

}  // namespace tacx::interaction
