/*
 * The per-frame update returns a default result and reads neither stored member.
 */
#include "sdk/render/render.h"

namespace avatar::render {

updateable::UpdateResult Render::update(float) { return {}; }

}  // namespace avatar::render
