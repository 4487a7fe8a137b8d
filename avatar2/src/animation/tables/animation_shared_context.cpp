/*
 * The string table is created first, because the event registry is built over it.
 */
#include "animation/tables/animation_shared_context.h"

namespace animation {

AnimationSharedContext::AnimationSharedContext()
    : stringTable_(std::make_shared<StringTable>()), eventRegistry_(stringTable_) {}

}  // namespace animation
