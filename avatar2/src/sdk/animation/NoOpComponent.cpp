/*
 * Registers the component with the animation service for its lifetime; the destructor uses the
 * lookup that tolerates a service already being torn down.
 */
#include "sdk/animation/NoOpComponent.h"

#include "sdk/animation/FacetLookup.h"
#include "sdk/animation/animation.h"

namespace animation {

NoOpComponent::NoOpComponent(avatar::Entity& entity) : entity::Component(entity) {
  if (Animation* animation = runningAnimation()) animation->addNoOpComponent(this);
}

NoOpComponent::~NoOpComponent() {
  if (Animation* animation = findRunningAnimation()) animation->removeNoOpComponent(this);
}

}  // namespace animation
