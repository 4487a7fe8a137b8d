#pragma once

#include <cstdint>

namespace kyxa {
class Random;
}

namespace kyxa::math {

// The unit icosahedron whose faces stratify random directions.
extern const float kIcosahedronVertices[12][3];
extern const std::uint8_t kIcosahedronFaces[20][3];

// A direction drawn over one face (u1 then u2: r = sqrt(u1), the point
// (1 - r) V0 + r (1 - u2) V1 + r u2 V2), normalised.
void sampleIcosahedronDirection(std::uint32_t face, Random& random, float direction[4]);

}  // namespace kyxa::math
