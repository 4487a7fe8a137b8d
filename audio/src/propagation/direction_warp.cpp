/*
 * Shifts the azimuth of a world direction around the listener's head and keeps its elevation
 * there. The direction passes through the listener's frame into the head's, is bent, and returns
 * the same way as a unit vector.
 */
#include <cmath>

#include "propagation/snapshot_entries.h"
#include "propagation/vector_math.h"

namespace kyxa {

void ListenerEntry::warpDirection(const float direction[4], float out[4]) const {
  float local[4];
  toLocalDirection(direction, local);
  float b[4];
  for (int i = 0; i < 3; ++i) b[i] = local[0] * headRotation[0][i] + local[1] * headRotation[1][i] + local[2] * headRotation[2][i];
  b[3] = 0.0f;
  prop::normalise3(b);
  const float phi = std::atan2(b[0], -b[2]);
  const float theta = std::asin(std::fmax(-1.0f, std::fmin(1.0f, b[1])));
  // Azimuth 0 is along -Z. Angles 0, pi/2 and pi stay put; pi/4 (0.785) becomes 0.642, nearer the
  // front.
  const float warped = phi - 0.143f * std::sin(2.0f * phi);
  const float h[3] = {std::sin(warped) * std::cos(theta), b[1], -std::cos(warped) * std::cos(theta)};
  // Back out of the head frame with the transposed head rows, then to world space.
  float back[4];
  for (int i = 0; i < 3; ++i) back[i] = h[0] * headRotation[i][0] + h[1] * headRotation[i][1] + h[2] * headRotation[i][2];
  back[3] = 0.0f;
  toWorldDirection(back, out);
  out[3] = 0.0f;
  prop::normalise3(out);
}

}  // namespace kyxa
