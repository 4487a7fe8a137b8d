/*
 * Keeps a curve as sorted points and reads it at one frequency or as a mean over a band. Strictly
 * ascending frequencies, kept by setPoint, spare interpolate a division by zero. The readers
 * settle the flat ends themselves and call interpolate only between two existing points.
 */
#include "dsp/frequency_response.h"

#include <algorithm>

namespace kyxa {

FrequencyResponse::FrequencyResponse(float value) {
  points_.reserve(8);
  points_.push_back({20.0f, value});
  points_.push_back({20000.0f, value});
}

void FrequencyResponse::setPoint(float frequency, float value) {
  if (points_.capacity() == points_.size()) points_.reserve(points_.empty() ? 8 : 2 * points_.capacity());
  // Larger frequencies are appended here, so the loop below meets a point at or above the new one
  // and inserts before it or overwrites it.
  if (points_.empty() || frequency > points_.back().frequency) {
    points_.push_back({frequency, value});
    return;
  }
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (points_[i].frequency > frequency) {
      points_.insert(points_.begin() + std::ptrdiff_t(i), Point{frequency, value});
      return;
    }
    if (points_[i].frequency == frequency) {
      points_[i].value = value;
      return;
    }
  }
}

// Linear value inside the segment (upper - 1, upper).
float FrequencyResponse::interpolate(std::size_t upper, float x) const {
  const Point& a = points_[upper - 1];
  const Point& b = points_[upper];
  return a.value + (x - a.frequency) / (b.frequency - a.frequency) * (b.value - a.value);
}

float FrequencyResponse::evaluate(float x) const {
  if (points_.empty()) return 0.0f;
  if (points_.size() == 1 || x <= points_.front().frequency) return points_.front().value;
  if (x >= points_.back().frequency) return points_.back().value;
  // The end checks leave x strictly inside the curve, so the search stops by the last point.
  std::size_t i = 1;
  while (points_[i].frequency <= x) ++i;
  return interpolate(i, x);
}

float FrequencyResponse::getBandValue(float a, float b) const {
  if (points_.empty()) return 1.0f;
  if (points_.size() == 1) return points_.front().value;
  if (a == b) return evaluate(a);
  const float lo = std::min(a, b), hi = std::max(a, b);
  const std::size_t count = points_.size();
  std::size_t i = 0;
  while (i < count && points_[i].frequency < lo) ++i;
  std::size_t j = i;
  while (j < count && points_[j].frequency < hi) ++j;
  // No point lies in [lo, hi), so the band is before the curve, after it or within one segment,
  // where the mean is the average of the edge values.
  if (i == j) {
    if (i == 0) return points_.front().value;
    if (j == count) return points_.back().value;
    return 0.5f * (interpolate(i, lo) + interpolate(i, hi));
  }
  // Sums trapezoid areas. For points (100, 0) and (200, 10) and the band 150 to 300, i = 1 and j =
  // 2: 375 + 1000 = 1375, divided by 150 gives about 9.17.
  float sum = 0.0f;
  if (i == 0) {
    sum += points_[0].value * (points_[0].frequency - lo);
  } else {
    sum += (interpolate(i, lo) + points_[i].value) * (points_[i].frequency - lo) * 0.5f;
  }
  for (std::size_t k = i; k + 1 < j; ++k) {
    sum += (points_[k].value + points_[k + 1].value) * (points_[k + 1].frequency - points_[k].frequency) * 0.5f;
  }
  if (j == count) {
    sum += points_[j - 1].value * (hi - points_[j - 1].frequency);
  } else {
    sum += (points_[j - 1].value + interpolate(j, hi)) * (hi - points_[j - 1].frequency) * 0.5f;
  }
  return sum / (hi - lo);
}

}  // namespace kyxa
