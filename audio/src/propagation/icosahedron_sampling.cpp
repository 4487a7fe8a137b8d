/*
 * Draws random directions by picking a point uniformly on a flat icosahedron face and projecting
 * it onto the unit sphere, so a caller that steps through the face numbers spreads its rays
 * evenly.
 */
#include "propagation/icosahedron_sampling.h"

#include <cmath>

#include "platform/random.h"

namespace kyxa::math {

namespace {
// The squares of the two add up to 1, so the vertices have unit length.
constexpr float a = 0.8506508f;
constexpr float b = 0.5257311f;
}  // namespace

const float kIcosahedronVertices[12][3] = {{a, b, 0},  {-a, b, 0},  {a, -b, 0}, {-a, -b, 0}, {b, 0, a},  {b, 0, -a},
                                           {-b, 0, a}, {-b, 0, -a}, {0, a, b},  {0, -a, b},  {0, a, -b}, {0, -a, -b}};
const std::uint8_t kIcosahedronFaces[20][3] = {{0, 8, 4},  {0, 5, 10}, {2, 4, 9},  {2, 11, 5}, {1, 6, 8},
                                               {1, 10, 7}, {3, 9, 6},  {3, 7, 11}, {0, 10, 8}, {1, 8, 10},
                                               {2, 9, 11}, {11, 9, 3}, {4, 2, 0},  {5, 0, 2},  {6, 1, 3},
                                               {7, 3, 1},  {8, 6, 4},  {9, 4, 6},  {10, 5, 7}, {11, 7, 5}};

void sampleIcosahedronDirection(std::uint32_t face, Random& random, float direction[4]) {
  // Face numbers wrap, so a running ray counter can be passed directly.
  const std::uint8_t* f = kIcosahedronFaces[face % 20];
  const float u1 = random.uniform(0.0f, 1.0f);
  const float u2 = random.uniform(0.0f, 1.0f);
  // The square root makes the point uniform over the face's area; u1 itself would crowd points
  // towards the first vertex.
  const float r = std::sqrt(u1);
  const float w0 = 1.0f - r, w1 = r * (1.0f - u2), w2 = r * u2;
  float length = 0.0f;
  for (int i = 0; i < 3; ++i) {
    direction[i] = w0 * kIcosahedronVertices[f[0]][i] + w1 * kIcosahedronVertices[f[1]][i] +
                   w2 * kIcosahedronVertices[f[2]][i];
    length += direction[i] * direction[i];
  }
  const float inverse = length > 0.0f ? 1.0f / std::sqrt(length) : 0.0f;
  for (int i = 0; i < 3; ++i) direction[i] *= inverse;
  direction[3] = 0.0f;
}

}  // namespace kyxa::math
