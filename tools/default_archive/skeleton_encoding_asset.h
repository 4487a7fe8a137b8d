#pragma once

#include <cstdint>
#include <vector>

#include "rig_skeleton.h"

// The skeleton's ".encoding" asset for pose streaming: every joint and float channel,
// floats at level 0 and coarser quantisations at levels 1 to 3.
std::vector<std::uint8_t> skeletonEncodingAsset(const Skeleton& skeleton);
