/*
 * The per-frame update ignores the frame time and returns a default result.
 */
#include "sdk/input/input.h"

namespace input {

avatar::updateable::UpdateResult Input::update(float) { return {}; }

}  // namespace input
