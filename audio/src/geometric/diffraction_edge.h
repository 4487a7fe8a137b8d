#pragma once

#include <cstdint>

namespace kyxa {

// A convex mesh edge that sound bends around. Every vector is four floats, the
// fourth ignored. An edge whose start equals its end is a point edge.
struct alignas(16) DiffractionEdge {
  float start[4];
  float end[4];
  float tangentA[4];  // in the plane of side A, perpendicular to the edge
  float tangentB[4];
  float normalA[4];
  float normalB[4];
  float bisector[4];
  float exteriorAngle;  // radians, negated for a concave edge
  std::uint32_t listStart;
  std::uint32_t sideACount;  // all neighbours of a point edge
  std::uint32_t sideBCount;
};

}  // namespace kyxa
