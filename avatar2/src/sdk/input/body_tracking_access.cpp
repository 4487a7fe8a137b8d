/*
 * Reaches an entity's body-tracking state through its component and that component's provider.
 * Both getters share one lookup, so a missing component, a missing provider and a rejected state
 * all come back as null.
 */
#include "sdk/input/body_tracking_access.h"

#include "sdk/input/pose_provider_component.h"

namespace input {

namespace {

const tracking::BodyTrackingContext* providerOf(const avatar::Entity& entity) {
  const auto* component = entity.getComponent<BodyTrackingComponent>();
  return component != nullptr ? component->provider() : nullptr;
}

}  // namespace

// The result points into the provider's own state, which its next update hands to the host to
// overwrite, so copy what must outlast the frame.
const kyxAvatar2TrackingState* getTrackingData(const avatar::Entity& entity) {
  const tracking::BodyTrackingContext* provider = providerOf(entity);
  return provider != nullptr ? provider->trackingData() : nullptr;
}

const kyxAvatar2TrackingInputState* getTrackingInputState(const avatar::Entity& entity) {
  const tracking::BodyTrackingContext* provider = providerOf(entity);
  return provider != nullptr ? provider->inputState() : nullptr;
}

}  // namespace input
