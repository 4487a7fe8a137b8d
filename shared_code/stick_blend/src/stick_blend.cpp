/*
 * Picks one of eight 45-degree sectors from the signs and relative size of x and y, then solves a
 * two-by-two linear system for the weights of the two directions that bound it.
 */
#include "stick_blend/stick_blend.h"

#include <array>

namespace stick_blend {
namespace {

struct Vec2 {
  float x, y;
};

// Indexed by Direction, so the order must follow the enum's values.
constexpr std::array<Vec2, kDirectionCount> kDirections = {{
    {1, 0}, {0, 1}, {1, 1}, {-1, 1}, {0, -1}, {1, -1}, {-1, -1}, {-1, 0},
}};

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

struct Pair {
  Direction first, second;
};

Pair enclosingPair(float x, float y) {
  if (x >= 0 && y >= 0) return y > x ? Pair{kNorth, kNorthEast} : Pair{kNorthEast, kEast};
  if (x >= 0) return x > -y ? Pair{kEast, kSouthEast} : Pair{kSouthEast, kSouth};
  if (y < 0) return x > y ? Pair{kSouth, kSouthWest} : Pair{kSouthWest, kWest};
  return -x > y ? Pair{kWest, kNorthWest} : Pair{kNorthWest, kNorth};
}

}  // namespace

StickWeights StickBlend(float x, float y) {
  const Pair pair = enclosingPair(x, y);
  const Vec2 u = kDirections[pair.first];
  const Vec2 v = kDirections[pair.second];
  const Vec2 p{x, y};
  // Normal equations of w1 * u + w2 * v = p; no pair is parallel, so det is never 0.
  const float uu = dot(u, u);
  const float vv = dot(v, v);
  const float uv = dot(u, v);
  const float up = dot(u, p);
  const float vp = dot(v, p);
  const float det = uu * vv - uv * uv;
  // For (0.5, 0.25) the pair is north-east and east: uu 2, vv 1, uv 1, up 0.75, vp 0.5 and det 1,
  // so both weights are 0.25.
  const float w1 = (vv * up - uv * vp) / det;
  const float w2 = (uu * vp - uv * up) / det;
  return {pair.first, w1, pair.second, w2};
}

}  // namespace stick_blend
