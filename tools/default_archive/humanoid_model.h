#pragma once

#include <cstdint>
#include <vector>

#include "rig_skeleton.h"

// The default avatar as a GLB: a body of boxes along the bones of its skeleton, skinned
// rigidly to it, with a head and eyes, three sparse facial morph targets, a hair mesh, two
// textured materials and the sub-mesh records the runtime reads. Positions, normals, tangents
// and deltas are stored quantized to 16 bits, as the runtime's compact skinning reads them.
std::vector<std::uint8_t> humanoidModelGlb(const Skeleton& rig);
