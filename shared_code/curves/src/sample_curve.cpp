/*
 * Looks up the nearest stored sample of a curve, without interpolating.
 */
#include <cmath>

#include "curves/curve_table.h"

namespace curves {

float sampleCurve(std::size_t row, float x) {
  if (row >= kRowCount) return 0.0f;
  const CurveRow& curve = curveTable[row];
  const float position = std::round((x - curve.lower) / (curve.upper - curve.lower) * 100.0f);
  const std::size_t last = kSampleCount - 1;
  // Written as a negation so that NaN is caught here too; converting it to an index below would be
  // undefined.
  if (!(position > 0.0f)) return curve.samples[0];
  if (position >= static_cast<float>(last)) return curve.samples[last];
  return curve.samples[static_cast<std::size_t>(position)];
}

}  // namespace curves
