#pragma once

#include <cstdint>

#include "animation/debug/debug_draw.h"

// The entity-level debug lines: drawn through the host's line callback and, while
// their lifetime lasts, redrawn every frame.
namespace debug {

class DebugDrawList {
 public:
  void add(const animation::debug::QueuedLine& line) { lines_.add(line); }
  // Ages, redraws and drops this list's lines, then the animation core's.
  void update(float frameTime);
  std::size_t size() const { return lines_.size(); }

 private:
  animation::debug::DebugDrawQueue lines_;
};

DebugDrawList& getDebugDrawList();

// Draws the line once at once and keeps it while lifetime (seconds) is above 0.
void drawDebugLine(std::int32_t value, const float start[3], const float end[3], const float colour[4],
                   float lifetime);

}  // namespace debug
