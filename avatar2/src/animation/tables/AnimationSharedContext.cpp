/*
 * Makes one string table and builds the event registry on it.
 */
#include "animation/tables/AnimationSharedContext.h"

namespace animation {

AnimationSharedContext::AnimationSharedContext()
    : stringTable_(std::make_shared<StringTable>()), eventRegistry_(stringTable_) {}

}  // namespace animation
