#include "sdk/animation/NoOpComponent.h"

#include "sdk/animation/FacetLookup.h"
#include "sdk/animation/animation.h"

namespace animation {

NoOpComponent::NoOpComponent(avatar::Entity& entity) : entity::Component(entity), animation_(runningAnimation()) {
  if (animation_ != nullptr) animation_->addNoOpComponent(this);
}

NoOpComponent::~NoOpComponent() {
  if (animation_ != nullptr) animation_->removeNoOpComponent(this);
}

}  // namespace animation
