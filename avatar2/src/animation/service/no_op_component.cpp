/*
 * Enters the component with the running animation service when it is built and takes it out again
 * when destroyed, if a service is still found.
 */
#include "animation/service/no_op_component.h"

#include "animation/service/facet_lookup.h"
#include "animation/service/animation.h"

namespace animation {

NoOpComponent::NoOpComponent(avatar::Entity& entity) : entities::Component(entity) {
  if (Animation* animation = runningAnimation()) animation->addNoOpComponent(this);
}

NoOpComponent::~NoOpComponent() {
  if (Animation* animation = findRunningAnimation()) animation->removeNoOpComponent(this);
}

}  // namespace animation
