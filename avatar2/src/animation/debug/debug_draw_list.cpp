/*
 * Keeps timed lines in a list apart from the animation core's queue; one update call ages and
 * redraws both.
 */
#include "animation/debug/debug_draw_list.h"
#include "platform/no_destructor.h"

namespace debug {

void DebugDrawList::update(float frameTime) {
  lines_.update(frameTime);
  animation::debug::getDebugDrawQueue().update(frameTime);
}

DebugDrawList& getDebugDrawList() {
  static platform::NoDestructor<DebugDrawList> list;
  return *list;
}

void drawDebugLine(std::int32_t value, const float start[3], const float end[3], const float colour[4],
                   float lifetime) {
  // Lifetime 0 keeps the line out of the core's queue; held in both, it would be drawn twice per
  // update.
  animation::debug::drawLine(value, start, end, colour, 0.0f);
  if (lifetime > 0.0f) {
    getDebugDrawList().add({{start[0], start[1], start[2], 0.0f},
                            {end[0], end[1], end[2], 0.0f},
                            {colour[0], colour[1], colour[2], colour[3]},
                            lifetime,
                            value});
  }
}

}  // namespace debug
