#pragma once

#include <vector>

namespace kyxa {

// A quantity over frequency: (frequency, value) points sorted by strictly
// ascending frequency, linear between them and flat beyond the ends.
class FrequencyResponse {
 public:
  struct Point {
    float frequency;
    float value;
  };

  FrequencyResponse() = default;
  // The flat curve: points (20 Hz, value) and (20000 Hz, value).
  explicit FrequencyResponse(float value);

  void setPoint(float frequency, float value);
  void clear() { points_.clear(); }
  float evaluate(float frequency) const;
  // Mean of the curve over the band between the two edges (either order).
  float getBandValue(float a, float b) const;

  const std::vector<Point>& points() const { return points_; }

 private:
  float interpolate(std::size_t upper, float frequency) const;
  std::vector<Point> points_;
};

}  // namespace kyxa
