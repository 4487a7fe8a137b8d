/*
 * Stores the samples of the response curves and publishes them as one array of rows, each tying a
 * sample pointer to the input range it covers. Most sample arrays are written out; two are
 * computed by throughPoints from a few points. Everything is a compile-time constant, so no code
 * runs at start-up to fill it and nothing changes it later. sampleCurve picks a row by its index
 * and uses the row's limits to turn an input into a sample position, so the order of the rows,
 * their samples and their limits have to stay in step.
 */
#include <array>

#include "curves/curve_table.h"

namespace curves {
namespace {

using Samples = std::array<float, kSampleCount>;

// Steep at first, then flattening: 0.5 is reached at sample 29 and 1 at sample 93. The value alone
// on the last line is sample 100. When editing an array, keep 101 values: std::array fills missing
// ones with 0 without an error, which would turn the end of this curve from 1 to 0.
constexpr Samples kRow0{{
    0.0f, 0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.12f, 0.14f, 0.15f, 0.17f,
    0.19f, 0.21f, 0.23f, 0.24f, 0.26f, 0.28f, 0.29f, 0.31f, 0.33f, 0.34f,
    0.36f, 0.38f, 0.39f, 0.41f, 0.42f, 0.44f, 0.45f, 0.47f, 0.48f, 0.5f,
    0.51f, 0.52f, 0.54f, 0.55f, 0.56f, 0.58f, 0.59f, 0.6f, 0.62f, 0.63f,
    0.64f, 0.65f, 0.66f, 0.68f, 0.69f, 0.7f, 0.71f, 0.72f, 0.73f, 0.74f,
    0.75f, 0.76f, 0.77f, 0.78f, 0.79f, 0.8f, 0.81f, 0.82f, 0.82f, 0.83f,
    0.84f, 0.85f, 0.86f, 0.86f, 0.87f, 0.88f, 0.88f, 0.89f, 0.9f, 0.9f,
    0.91f, 0.92f, 0.92f, 0.93f, 0.93f, 0.94f, 0.94f, 0.95f, 0.95f, 0.96f,
    0.96f, 0.96f, 0.97f, 0.97f, 0.97f, 0.98f, 0.98f, 0.98f, 0.99f, 0.99f,
    0.99f, 0.99f, 0.99f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f,
}};

constexpr Samples kRow2{{
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.27f, 0.3f, 0.32f, 0.34f,
    0.37f, 0.39f, 0.41f, 0.43f, 0.45f, 0.48f, 0.5f, 0.51f, 0.53f, 0.55f,
    0.57f, 0.59f, 0.6f, 0.62f, 0.64f, 0.65f, 0.67f, 0.68f, 0.7f, 0.71f,
    0.73f, 0.74f, 0.75f, 0.76f, 0.78f, 0.79f, 0.8f, 0.81f, 0.82f, 0.83f,
    0.84f, 0.85f, 0.86f, 0.87f, 0.87f, 0.88f, 0.89f, 0.9f, 0.91f, 0.91f,
    0.92f, 0.92f, 0.93f, 0.94f, 0.94f, 0.95f, 0.95f, 0.96f, 0.96f, 0.96f,
    0.97f, 0.97f, 0.97f, 0.98f, 0.98f, 0.98f, 0.99f, 0.99f, 0.99f, 0.99f,
    0.99f, 0.99f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f,
}};

// A lopsided hump: it climbs to 1 at samples 29 to 31, then falls more slowly and is back at 0
// from sample 99.
constexpr Samples kRow3{{
    0.0f, 0.01f, 0.03f, 0.04f, 0.05f, 0.07f, 0.09f, 0.1f, 0.12f, 0.15f,
    0.18f, 0.22f, 0.27f, 0.32f, 0.38f, 0.44f, 0.51f, 0.58f, 0.65f, 0.72f,
    0.78f, 0.83f, 0.87f, 0.9f, 0.93f, 0.95f, 0.97f, 0.98f, 0.99f, 1.0f,
    1.0f, 1.0f, 0.98f, 0.96f, 0.94f, 0.92f, 0.9f, 0.87f, 0.84f, 0.82f,
    0.79f, 0.76f, 0.74f, 0.72f, 0.69f, 0.67f, 0.65f, 0.63f, 0.61f, 0.59f,
    0.58f, 0.56f, 0.54f, 0.52f, 0.51f, 0.49f, 0.47f, 0.46f, 0.44f, 0.42f,
    0.41f, 0.39f, 0.37f, 0.36f, 0.34f, 0.33f, 0.31f, 0.3f, 0.28f, 0.26f,
    0.25f, 0.24f, 0.22f, 0.21f, 0.2f, 0.19f, 0.18f, 0.17f, 0.16f, 0.15f,
    0.14f, 0.13f, 0.12f, 0.12f, 0.11f, 0.1f, 0.09f, 0.08f, 0.08f, 0.07f,
    0.06f, 0.05f, 0.05f, 0.04f, 0.03f, 0.03f, 0.02f, 0.01f, 0.01f, 0.0f,
    0.0f,
}};

// An S-shaped rise through 0.5 at sample 50. It is exactly 0 up to sample 13 and exactly 1 from
// sample 87.
constexpr Samples kRow4{{
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 0.01f, 0.01f, 0.01f, 0.01f, 0.02f, 0.02f,
    0.02f, 0.03f, 0.03f, 0.04f, 0.04f, 0.05f, 0.06f, 0.07f, 0.07f, 0.08f,
    0.09f, 0.11f, 0.12f, 0.13f, 0.14f, 0.16f, 0.17f, 0.19f, 0.21f, 0.22f,
    0.24f, 0.26f, 0.29f, 0.31f, 0.33f, 0.36f, 0.38f, 0.41f, 0.44f, 0.47f,
    0.5f, 0.53f, 0.56f, 0.59f, 0.62f, 0.64f, 0.67f, 0.69f, 0.71f, 0.74f,
    0.76f, 0.78f, 0.79f, 0.81f, 0.83f, 0.84f, 0.86f, 0.87f, 0.88f, 0.89f,
    0.91f, 0.92f, 0.93f, 0.93f, 0.94f, 0.95f, 0.96f, 0.96f, 0.97f, 0.97f,
    0.98f, 0.98f, 0.98f, 0.99f, 0.99f, 0.99f, 0.99f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f,
}};

// Stays at 1 except for a symmetric dip at samples 26 to 34, lowest at sample 30 with 0.4. It
// never reaches 0, so as a factor it would weaken a value but not remove it.
constexpr Samples kRow5{{
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.94f, 0.79f, 0.61f, 0.46f,
    0.4f, 0.46f, 0.61f, 0.79f, 0.94f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f,
}};

// Another S-shaped rise, but steeper than row 4: 0 up to sample 26, 0.5 at sample 45 and 1 from
// sample 72.
constexpr Samples kRow6{{
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.01f, 0.02f, 0.03f,
    0.04f, 0.06f, 0.08f, 0.11f, 0.13f, 0.16f, 0.19f, 0.22f, 0.25f, 0.29f,
    0.32f, 0.36f, 0.39f, 0.43f, 0.46f, 0.5f, 0.53f, 0.57f, 0.6f, 0.63f,
    0.66f, 0.69f, 0.71f, 0.74f, 0.76f, 0.79f, 0.81f, 0.83f, 0.85f, 0.87f,
    0.88f, 0.9f, 0.91f, 0.93f, 0.94f, 0.95f, 0.96f, 0.97f, 0.98f, 0.98f,
    0.99f, 0.99f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f,
}};

// A broad hump that starts and ends at 0, with its top of 1 at samples 40 to 45.
constexpr Samples kRow9{{
    0.0f, 0.0f, 0.01f, 0.02f, 0.03f, 0.04f, 0.06f, 0.08f, 0.1f, 0.12f,
    0.15f, 0.18f, 0.21f, 0.24f, 0.27f, 0.3f, 0.34f, 0.37f, 0.41f, 0.44f,
    0.48f, 0.52f, 0.55f, 0.59f, 0.62f, 0.66f, 0.69f, 0.73f, 0.76f, 0.79f,
    0.82f, 0.85f, 0.87f, 0.9f, 0.92f, 0.94f, 0.96f, 0.97f, 0.99f, 0.99f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.99f, 0.99f, 0.98f, 0.97f,
    0.95f, 0.94f, 0.93f, 0.91f, 0.9f, 0.88f, 0.86f, 0.84f, 0.82f, 0.8f,
    0.78f, 0.76f, 0.73f, 0.71f, 0.68f, 0.66f, 0.63f, 0.61f, 0.58f, 0.56f,
    0.53f, 0.51f, 0.48f, 0.45f, 0.43f, 0.4f, 0.38f, 0.35f, 0.33f, 0.3f,
    0.28f, 0.25f, 0.23f, 0.21f, 0.19f, 0.17f, 0.15f, 0.13f, 0.11f, 0.1f,
    0.08f, 0.07f, 0.05f, 0.04f, 0.03f, 0.02f, 0.01f, 0.01f, 0.0f, 0.0f,
    0.0f,
}};

// Sample 0 is 0 while samples 1 to 23 are 1, so the curve starts with a step and not a slope. An
// input of 0.004 rounds to position 0 and gives 0, while 0.01 gives 1. After the plateau it falls
// to 0 at sample 99.
constexpr Samples kRow10{{
    0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 0.99f, 0.99f, 0.99f, 0.98f, 0.98f, 0.97f,
    0.96f, 0.95f, 0.95f, 0.94f, 0.93f, 0.92f, 0.91f, 0.9f, 0.88f, 0.87f,
    0.86f, 0.84f, 0.83f, 0.82f, 0.8f, 0.79f, 0.77f, 0.76f, 0.74f, 0.72f,
    0.71f, 0.69f, 0.67f, 0.66f, 0.64f, 0.62f, 0.61f, 0.59f, 0.57f, 0.55f,
    0.53f, 0.52f, 0.5f, 0.48f, 0.46f, 0.44f, 0.43f, 0.41f, 0.39f, 0.37f,
    0.36f, 0.34f, 0.32f, 0.3f, 0.29f, 0.27f, 0.25f, 0.24f, 0.22f, 0.21f,
    0.19f, 0.18f, 0.16f, 0.15f, 0.14f, 0.12f, 0.11f, 0.1f, 0.09f, 0.08f,
    0.07f, 0.06f, 0.05f, 0.04f, 0.03f, 0.03f, 0.02f, 0.01f, 0.01f, 0.0f,
    0.0f,
}};

// A corner of a piecewise linear curve; position is a sample index from 0 to 100, not an input
// value.
struct Point {
  int position;
  float value;
};

// Samples through the given points, linear in between, rounded to two decimals.
template <std::size_t N>
constexpr Samples throughPoints(const Point (&points)[N]) {
  // Samples outside the span of the points keep this 0, so a full curve needs points at positions
  // 0 and 100. Positions must rise strictly: two equal ones would divide by zero, which fails to
  // compile in a constexpr initialiser, as does an index past 100.
  Samples samples{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const Point a = points[i], b = points[i + 1];
    // Both ends are included, so an inner point is written by two segments with the same value.
    // Stopping before b.position would leave the very last sample at 0.
    for (int k = a.position; k <= b.position; ++k) {
      const double t = static_cast<double>(k - a.position) / (b.position - a.position);
      const double value = a.value + (b.value - a.value) * t;
      // Adding 0.5 and truncating rounds to the nearest hundredth, but for non-negative values
      // only. Halfway between 1 and 0.26, value is 0.63, which becomes 63.5, then 63, then 0.63.
      samples[k] = static_cast<float>(static_cast<long>(value * 100.0 + 0.5)) / 100.0f;
    }
  }
  return samples;
}

// Nearly flat over its range of 0 to 0.35.
constexpr Point kRow7Points[] = {{0, 0.14f}, {10, 0.14f}, {25, 0.14f}, {50, 0.14f},
                                 {75, 0.15f}, {90, 0.16f}, {100, 0.16f}};
// The rounding turns the gentle slope into steps: 0.14 up to sample 62, 0.15 from 63 to 82 and
// 0.16 from 83. At sample 62 the line is at 0.1448, at 63 it is at 0.1452.
constexpr Samples kRow7 = throughPoints(kRow7Points);

// Over -20 to 20: two peaks of 1 either side of a notch at the centre.
constexpr Point kRow8Points[] = {{0, 0.03f}, {10, 0.04f}, {25, 0.17f}, {46, 1.0f}, {50, 0.26f},
                                 {54, 1.0f}, {75, 0.17f}, {90, 0.04f}, {100, 0.03f}};
// One position spans 0.4 of input here, so the peaks at 46 and 54 lie at -1.6 and 1.6 and the
// notch of 0.26 at 0.
constexpr Samples kRow8 = throughPoints(kRow8Points);

// The place in this list is the row number callers pass, so a row inserted in the middle renumbers
// those after it. The pointers stay valid because the arrays have static storage. A row left out
// at the end would still compile, with null samples.
constexpr std::array<CurveRow, kRowCount> kRows{{
    {kRow0.data(), 0.0f, 1.0f},
    {kRow0.data(), 0.0f, 1.0f},  // the same curve as row 0
    {kRow2.data(), 0.0f, 1.0f},
    {kRow3.data(), 0.0f, 1.0f},
    {kRow4.data(), 0.0f, 1.0f},
    {kRow5.data(), 0.0f, 1.0f},
    {kRow6.data(), 0.0f, 1.0f},
    {kRow7.data(), 0.0f, 0.35f},
    {kRow8.data(), -20.0f, 20.0f},
    {kRow9.data(), 0.0f, 1.0f},
    {kRow10.data(), 0.0f, 1.0f},
}};

}  // namespace

// constinit makes the compiler reject any initialiser that would have to run at start-up, so
// static initialisers in other source files can already read the table. The extern declaration in
// the header gives this const array its external linkage.
constinit const std::array<CurveRow, kRowCount> curveTable = kRows;

}  // namespace curves
