#pragma once

#include <array>
#include <cstddef>

// The eleven response curves of the gaze, saccade, blink and lip-sync models. Each
// row holds 101 samples; sample k belongs to the input lower + k/100 * (upper - lower).
// Every library that links this has its own copy of the table.
namespace curves {

inline constexpr std::size_t kRowCount = 11;
inline constexpr std::size_t kSampleCount = 101;

struct CurveRow {
  const float* samples;
  float lower;
  float upper;
};

extern const std::array<CurveRow, kRowCount> curveTable;

// The sample nearest to x: position round((x - lower) / (upper - lower) * 100), halves
// away from zero, clamped to 0..100 (a NaN input gives sample 0). An unknown row gives 0.
float sampleCurve(std::size_t row, float x);

}  // namespace curves
