/*
 * Supplies the per-frame update, which ignores the frame time and returns a default result.
 */
#include "sdk/behavior_legacy/behavior.h"

namespace avatar::behavior_legacy {

updateable::UpdateResult Behavior::update(float) { return {}; }

}  // namespace avatar::behavior_legacy
