#pragma once

#include <cstdint>

#include "mesh_simplification/vec4.h"
#include "platform/random.h"

namespace kyxa::math {

// A unit direction drawn uniformly over icosahedron face f (0 .. 19): two draws.
Vec4 sampleIcosahedronDirection(std::uint32_t face, Random& random);

// A generator seeded from one value through two linear congruential steps.
Random seededRandom(std::uint64_t seed);

}  // namespace kyxa::math
