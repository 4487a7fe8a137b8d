#pragma once

#include <cstdint>

#include "mesh_simplification/regions/scene_rays.h"
#include "platform/random.h"

namespace kyxa::math {

// The unblocked two-segment paths from a to b, at most the required count: a ray
// from a in a direction of face k mod 20, then a straight line from its end to b.
std::uint32_t countVisiblePaths(const SceneGeometry& scene, Vec4 a, Vec4 b, std::uint64_t rays, std::uint64_t required,
                                float segmentLength, float rayOffset, Random& random);

}  // namespace kyxa::math
