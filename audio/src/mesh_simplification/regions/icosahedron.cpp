/*
 * Draws random unit directions through the faces of an icosahedron and builds generators that
 * repeat for equal seeds.
 */
#include "mesh_simplification/regions/icosahedron.h"

#include <cmath>

namespace kyxa::math {
namespace {

// kA² + kB² is 1 to float precision, so the twelve vertices are unit vectors.
constexpr float kA = 0.8506508f, kB = 0.5257311f;
constexpr float kVertices[12][3] = {{kA, kB, 0},  {-kA, kB, 0},  {kA, -kB, 0},  {-kA, -kB, 0},
                                    {kB, 0, kA},  {kB, 0, -kA},  {-kB, 0, kA},  {-kB, 0, -kA},
                                    {0, kA, kB},  {0, -kA, kB},  {0, kA, -kB},  {0, -kA, -kB}};
constexpr std::uint8_t kFaces[20][3] = {{0, 8, 4},  {0, 5, 10}, {2, 4, 9},  {2, 11, 5}, {1, 6, 8},
                                        {1, 10, 7}, {3, 9, 6},  {3, 7, 11}, {0, 10, 8}, {1, 8, 10},
                                        {2, 9, 11}, {11, 9, 3}, {4, 2, 0},  {5, 0, 2},  {6, 1, 3},
                                        {7, 3, 1},  {8, 6, 4},  {9, 4, 6},  {10, 5, 7}, {11, 7, 5}};

Vec4 vertex(std::uint8_t i) { return {kVertices[i][0], kVertices[i][1], kVertices[i][2], 0}; }

}  // namespace

Vec4 sampleIcosahedronDirection(std::uint32_t face, Random& random) {
  const float u1 = random.uniform(0, 1);
  const float u2 = random.uniform(0, 1);
  // The square root spreads points evenly over the flat triangle; u1 itself would crowd them at
  // the first corner. For u1 = 0.25 and u2 = 0.5 the corner weights are 0.5, 0.25 and 0.25, which
  // sum to 1.
  const float r = std::sqrt(u1);
  const std::uint8_t* f = kFaces[face % 20];
  return unit(vertex(f[0]) * (1 - r) + vertex(f[1]) * (r * (1 - u2)) + vertex(f[2]) * (r * u2));
}

Random seededRandom(std::uint64_t seed) {
  const std::uint64_t s0 = seed * 1664525u + 1013904223u;
  const std::uint64_t s1 = s0 * 1664525u + 1013904223u;
  return Random(s0, s1);
}

}  // namespace kyxa::math
