// The built-in controller hand poses, per hand (left, right): 0 rest, 1 fist, 2 thumb
// and index curled, 3 thumb and index extended. 18 joints each, relative to their
// parents, in the hand frame (metres); joint 0, the wrist, is the identity.
#pragma once

#include "kyxBodyRecords.h"

#include <array>

namespace quillet {

using HandPoseTable = std::array<kyxBodyTransform, 18>;

extern const HandPoseTable kControllerHandPoses[2][4];

}  // namespace quillet
