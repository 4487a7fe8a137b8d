/*
 * Reads an entity's body tracking through its component, giving null when no provider is bound.
 * The two state getters ask the provider itself, while the hand state and the provider data are
 * looked up from the host record the component keeps.
 */
#include "tracking/input/body_tracking_access.h"

#include <iterator>

#include "tracking/input/pose_provider_component.h"

namespace input {

namespace {

// A component stays on its entity after unbinding, so finding one is not enough: its provider must
// be set too.
const BodyTrackingComponent* boundComponent(const avatar::Entity& entity) {
  const auto* component = entity.getComponent<BodyTrackingComponent>();
  return component != nullptr && component->provider() != nullptr ? component : nullptr;
}

}  // namespace

const kyxAvatar2TrackingState* getTrackingData(const avatar::Entity& entity) {
  const BodyTrackingComponent* component = boundComponent(entity);
  return component != nullptr ? component->provider()->trackingData() : nullptr;
}

const kyxAvatar2TrackingInputState* getTrackingInputState(const avatar::Entity& entity) {
  const BodyTrackingComponent* component = boundComponent(entity);
  return component != nullptr ? component->provider()->inputState() : nullptr;
}

const kyxAvatar2HandTrackingState* getHandTrackingState(const avatar::Entity& entity) {
  const BodyTrackingComponent* component = boundComponent(entity);
  return component != nullptr ? tracking::findBodyHandTrackingState(component->record()) : nullptr;
}

tracking::BodyProviderData* getBodyProviderData(const avatar::Entity& entity) {
  const BodyTrackingComponent* component = boundComponent(entity);
  return component != nullptr ? tracking::findBodyProviderData(component->record()) : nullptr;
}

bool isTrackingStatusActive(const avatar::Entity& entity, std::int32_t index) {
  const kyxAvatar2TrackingInputState* state = getTrackingInputState(entity);
  // The bound comes from the array itself, and a negative or too large index gives false before
  // anything is read.
  if (state == nullptr || index < 0 || index >= static_cast<std::int32_t>(std::size(state->controllerInactive)))
    return false;
  return state->controllerInactive[index] == 1;
}

}  // namespace input
