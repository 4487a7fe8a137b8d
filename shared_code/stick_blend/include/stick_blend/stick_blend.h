#pragma once

#include <cstdint>

// Splits a two-axis stick or pad position into the two neighbouring compass directions
// that enclose it and their weights, so that w1 * direction(d1) + w2 * direction(d2)
// gives the position back. Every library that links this has its own copy.
namespace stick_blend {

// Direction indices; the diagonals are (±1, ±1), not normalised.
enum Direction : std::int32_t {
  kEast = 0,       // (1, 0)
  kNorth = 1,      // (0, 1)
  kNorthEast = 2,  // (1, 1)
  kNorthWest = 3,  // (-1, 1)
  kSouth = 4,      // (0, -1)
  kSouthEast = 5,  // (1, -1)
  kSouthWest = 6,  // (-1, -1)
  kWest = 7,       // (-1, 0)
};

inline constexpr std::int32_t kDirectionCount = 8;

struct StickWeights {
  std::int32_t d1;
  float w1;
  std::int32_t d2;
  float w2;
};

// No state and no failure; a stick beyond the unit square gives weights above 1.
StickWeights StickBlend(float x, float y);

}  // namespace stick_blend
