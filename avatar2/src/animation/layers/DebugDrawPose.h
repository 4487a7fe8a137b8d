#pragma once

#include <cstdint>
#include <vector>

#include "math/transform.h"

namespace animation {

class Pose;

// One drawn bone: the joint's parent position and its own, placed by the root.
struct DebugBoneLine {
  float start[3];
  float end[3];
};

// Draws every bone of the pose (joint to parent) as a line placed by the root
// transform, in the first colour (the second is for the root joint); with a lifetime
// above 0 the lines are kept that long. The lines drawn are appended to the list.
void debugDrawPose(std::int32_t entityId, const Pose& pose, const float colour[4], const float rootColour[4],
                   float lifetime, const math::Transform& root, std::vector<DebugBoneLine>& lines);

}  // namespace animation
