/*
 * Reaches the animation service through the current system context, either insisting on the
 * service or tolerating its absence, and builds the string id lookup on the insisting form.
 */
#include "animation/service/facet_lookup.h"

#include "core/system_state.h"
#include "animation/service/animation.h"

namespace animation {

Animation* runningAnimation() {
  avatar::context::Context* context = avatarSystem::getContext();
  if (context == nullptr) return nullptr;
  // The cast is unchecked: whatever is registered as the IAnimation facet has to be an Animation.
  return &static_cast<Animation&>(context->getFacet<IAnimation>());
}

Animation* findRunningAnimation() {
  avatar::context::Context* context = avatarSystem::getContext();
  return context != nullptr ? static_cast<Animation*>(context->getOptionalFacet<IAnimation>()) : nullptr;
}

StringTable::Id lookupStringId(const char* name, std::size_t length) {
  if (name == nullptr || length == 0) return 0;
  Animation* animation = runningAnimation();
  return animation != nullptr ? animation->getStringId(std::string_view(name, length)) : 0;
}

}  // namespace animation
