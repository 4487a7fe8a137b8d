// The hands' rest poses: hand joints 1-17, each relative to its parent, in the hand
// frame (the axes of coordinate system 1) and metres. The right hand mirrors the left.
#pragma once

#include "kyxBodyRecords.h"

#include <array>

namespace KYXBody {

// Entry n is hand joint n; entry 0, the wrist, is the identity and not used.
const std::array<kyxBodyTransform, 18>& handRestTable(int side);

}  // namespace KYXBody
