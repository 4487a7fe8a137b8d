#pragma once

#include <memory>

#include "interaction/poke_interactable.h"

namespace tacx::interaction {

// Where a pressable button's face is drawn: maxExtent in front of the base pose
// at rest, pushed back by the nearest hovering fingertip, never behind the base.
class PokeButtonVisual {
 public:
  PokeButtonVisual(std::weak_ptr<PokeInteractable> interactable, const KYX::Pose& basePose, float maxExtent);
  PokeButtonVisual(const PokeButtonVisual&) = delete;
  PokeButtonVisual& operator=(const PokeButtonVisual&) = delete;
  ~PokeButtonVisual();

  // Stores both and recomputes the extent at once.
  void updateBasePose(const KYX::Pose& basePose, float maxExtent);
  float currentExtent() const { return currentExtent_; }
  KYX::Pose currentPose() const;

 private:
  void setInteractable(std::weak_ptr<PokeInteractable> interactable, const KYX::Pose& basePose, float maxExtent);
  void updateExtent();
  void track(PokeInteractor* interactor);
  void detachInteractable();
  void detachInteractor();

  std::weak_ptr<PokeInteractable> interactable_;
  std::uint32_t interactorAddedHandlerId_ = 0;
  std::uint32_t interactorRemovedHandlerId_ = 0;
  PokeInteractor* trackedInteractor_ = nullptr;
  std::uint32_t postprocessedHandlerId_ = 0;
  KYX::Pose basePose_;
  float maxExtent_;
  float currentExtent_;
};

}  // namespace tacx::interaction
