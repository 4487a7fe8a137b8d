/*
 * Stateless box and angle measures, used to rank a group against its listener; apparentSize yields
 * a sine that may exceed 1, which fastAsin clamps.
 */
#include "propagation/group_geometry.h"

#include <cfloat>
#include <cmath>

namespace kyxa {

float overlapRatio(GroupBox a, GroupBox b) {
  float intersection = 1.0f, volumeA = 1.0f, volumeB = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float low = std::fmax(a.minimum[i], b.minimum[i]);
    const float high = std::fmin(a.maximum[i], b.maximum[i]);
    // Boxes that merely touch pass this test, but a zero side makes their intersection 0.
    if (!(high >= low)) return 0.0f;
    intersection *= high - low;
    volumeA *= a.maximum[i] - a.minimum[i];
    volumeB *= b.maximum[i] - b.minimum[i];
  }
  const float larger = std::fmax(volumeA, volumeB);
  // Two flat boxes that meet would otherwise give 0 / 0.
  return larger > 0.0f ? intersection / larger : 1.0f;
}

bool boxesTouch(GroupBox a, GroupBox b) {
  for (int i = 0; i < 3; ++i) {
    if (!(std::fmax(a.minimum[i], b.minimum[i]) <= std::fmin(a.maximum[i], b.maximum[i]))) return false;
  }
  return true;
}

float apparentSize(GroupBox box, GroupBox from) {
  float d[3], e[3];
  for (int i = 0; i < 3; ++i) {
    d[i] = std::fabs(0.5f * (box.minimum[i] + box.maximum[i]) - 0.5f * (from.minimum[i] + from.maximum[i]));
    e[i] = box.maximum[i] - box.minimum[i];
  }
  // The floor avoids a division by zero when the centres coincide; the result is then huge and
  // clamps to a right angle.
  const float distance = std::fmax(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.1920929e-7f);
  const float divisor = d[0] + d[1] + d[2];
  // Each axis contributes the larger of the other two sides, weighted by the offset along it: a 2
  // x 4 x 6 box seen along x from 10 away gives 6 x 0.5 / 10 = 0.3.
  const float across = divisor != 0.0f ? (std::fmax(e[1], e[2]) * d[0] + std::fmax(e[0], e[2]) * d[1] +
                                          std::fmax(e[0], e[1]) * d[2]) / divisor
                                       : FLT_MAX;
  return across * 0.5f / distance;
}

float fastAsin(float x) {
  x = std::fmax(-1.0f, std::fmin(1.0f, x));
  const float a = std::fabs(x);
  const float value =
      1.5707964f - std::sqrt(1.0f - a) * (1.5707288f - 0.2121144f * a + 0.074261f * a * a - 0.0187293f * a * a * a);
  return x < 0.0f ? -value : value;
}

}  // namespace kyxa
