/*
 * Puts a poke target's thresholds into a consistent order, then enables it and attaches its event
 * target. Destruction undoes the last two steps in reverse. The surface queries pass a maximum
 * distance of 0, which means no limit.
 */
#include "interaction/poke_interactable.h"

#include <algorithm>

#include "interaction/poke_interactor.h"

namespace tacx::interaction {

PokeInteractable::PokeInteractable(Config config, std::shared_ptr<surface::ISurfacePatch> surfacePatch,
                                   std::shared_ptr<IPointerEventTarget> target)
    : PointerInteractable(nullptr), config_(std::move(config)), surfacePatch_(std::move(surfacePatch)) {
  core::assertCondition(surfacePatch_ != nullptr);
  // An exit limit below the enter limit could drop a hover right after it began.
  config_.exitHoverNormal = std::max(config_.enterHoverNormal, config_.exitHoverNormal);
  config_.exitHoverTangent = std::max(config_.enterHoverTangent, config_.exitHoverTangent);
  // Relies on the exit limit raised above: enter 0.05, exit 0 and cancel 0.03 end with both at
  // 0.05. Zero is left alone, as it turns the check off.
  if (config_.cancelSelectTangent > 0) {
    config_.cancelSelectTangent = std::max(config_.exitHoverTangent, config_.cancelSelectTangent);
  }
  if (config_.minThresholds.enabled && config_.minThresholds.minNormal > 0) {
    config_.minThresholds.minNormal = std::min(config_.enterHoverNormal, config_.minThresholds.minNormal);
  }
  enable();
  setPointerEventTarget(std::move(target));
}

PokeInteractable::~PokeInteractable() {
  dropPointerEventTarget();
  disable();
}

bool PokeInteractable::closestSurfacePoint(KYX::Vector3 point, surface::SurfaceHit& hit) const {
  return surfacePatch_->closestSurfacePoint(point, hit, 0);
}

bool PokeInteractable::closestBackingSurfacePoint(KYX::Vector3 point, surface::SurfaceHit& hit) const {
  return surfacePatch_->getBackingSurface().closestSurfacePoint(point, hit, 0);
}

}  // namespace tacx::interaction
