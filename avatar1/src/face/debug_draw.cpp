/*
 * Collects lines and transforms for the host to draw, in one shared store without a lock. The add
 * functions record whether or not the context bit is set, so callers test DebugDrawEnabled first.
 * Records pile up until ClearDebugDraw.
 */
#include "face/debug_draw.h"

#include <algorithm>

#include "platform/no_destructor.h"

namespace kyxavatar {
namespace {

struct DebugDraw {
  std::int32_t context = 0;
  std::vector<AvatarDebugLine> lines;
  std::vector<AvatarDebugTransform> transforms;
};

DebugDraw& debugDraw() {
  static platform::NoDestructor<DebugDraw> draw;
  return *draw;
}

}  // namespace

void SetDebugDrawContext(std::int32_t context) { debugDraw().context = context; }

// Any shared bit counts, so a context of 3 enables bit 1.
bool DebugDrawEnabled(std::int32_t bit) { return (debugDraw().context & bit) != 0; }

void AddDebugLine(const float start[3], const float end[3], const float color[3]) {
  AvatarDebugLine line{};
  std::copy_n(start, 3, line.start);
  std::copy_n(end, 3, line.end);
  std::copy_n(color, 3, line.color);
  line.context = kDebugDrawGaze;
  debugDraw().lines.push_back(line);
}

void AddDebugTransform(const AvatarTransform& transform, const char* name) {
  AvatarDebugTransform record{};
  record.transform = transform;
  record.context = kDebugDrawGaze;
  record.name = name;
  debugDraw().transforms.push_back(record);
}

// Refers to the live vector: a later add can move its elements, and ClearDebugDraw empties it.
const std::vector<AvatarDebugLine>& DebugLines() { return debugDraw().lines; }
const std::vector<AvatarDebugTransform>& DebugTransforms() { return debugDraw().transforms; }

void ClearDebugDraw() {
  debugDraw().lines.clear();
  debugDraw().transforms.clear();
}

}  // namespace kyxavatar
