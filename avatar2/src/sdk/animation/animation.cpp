/*
 * Returns a default result each frame and ignores the frame time.
 */
#include "sdk/animation/animation.h"

namespace animation {

avatar::updateable::UpdateResult Animation::update(float) { return {}; }

}  // namespace animation
