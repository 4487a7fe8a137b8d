#pragma once

#include <cstdint>
#include <vector>

#include "core/math/transform.h"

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

namespace debug {

// Draws the pose's skeleton in character space, placed by the thread's debug root
// transform composed with root: its reference axis as an arrow from joint 0, a line from
// every joint to its parent (none to joint 0 or for roots), and each listed joint's axes,
// also handed to the pose callback. Lines take colourSet when their joint is set, else
// colourUnset. List entries outside the pose are passed over.
void drawPose(std::int32_t lineId, const Pose& pose, const float colourSet[4], const float colourUnset[4],
              float lifetime, const math::Transform& root, const std::vector<std::int32_t>& joints);

}  // namespace debug

}  // namespace animation
