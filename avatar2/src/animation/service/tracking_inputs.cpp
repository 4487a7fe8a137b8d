/*
 * Takes the input facet from the system's context and asks it whether the host supplies eye or
 * face poses for an entity.
 */
#include "animation/service/tracking_inputs.h"

#include "core/context.h"
#include "core/system_state.h"
#include "tracking/input/input.h"

namespace animation {

const input::IInput* requireInputFacet() {
  const avatar::context::Context* context = avatarSystem::getContext();
  // The facet comes by reference, so only a missing context makes this null.
  return context != nullptr ? &context->getFacet<input::IInput>() : nullptr;
}

bool eyePosesProvided(const input::IInput* input, const avatar::Entity& entity) {
  return input != nullptr && input->getEyePoseProvider(entity);
}

bool facePoseProvided(const input::IInput* input, const avatar::Entity& entity) {
  return input != nullptr && input->getFacePoseProvider(entity);
}

}  // namespace animation
