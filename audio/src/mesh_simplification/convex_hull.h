#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kyxa::math {

using HullTriangle = std::array<std::uint64_t, 3>;

// Triangles of the convex hull of `count` points (three floats each) by
// incremental construction. False for fewer than four points or too few distinct
// extremes (the output is then unchanged).
bool buildConvexHull(const float* points, std::uint64_t count, float tolerance, std::vector<HullTriangle>& triangles,
                     std::vector<std::uint64_t>* hullVertices = nullptr);

}  // namespace kyxa::math
