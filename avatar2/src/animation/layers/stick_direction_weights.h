#pragma once

#include "stick_blend/stick_blend.h"

namespace animation {

// The two thumbstick direction clips that enclose the stick position and their
// weights; directions are numbered as the stick clips follow stickE.
inline stick_blend::StickWeights computeStickDirectionWeights(float stickX, float stickY) {
  return stick_blend::StickBlend(stickX, stickY);
}

}  // namespace animation
