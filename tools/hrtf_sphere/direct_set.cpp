/*
 * Computes a head-related filter set from the analytic sphere head and writes it out as C++
 * arrays. Each direction gets a shadow response and a whole-sample delay per ear; these are stored
 * as they are and also entered, delayed and mirrored, as rows of a least-squares problem. Solving
 * that problem tap by tap gives the spherical-harmonic curves. The output file is opened only once
 * all the solving has succeeded, so a failed fit leaves an existing file untouched.
 */
#include "direct_set.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "direct_renderer/spherical_harmonics.h"
#include "dsp/hrtf/least_squares.h"
#include "sphere_head.h"

namespace {

constexpr int kRings = 21;
constexpr float kRingElevations[kRings] = {-90, -85, -75, -66, -56, -47, -37, -28, -18, -9, 0,
                                           9,   18,  28,  37,  47,  56,  66,  75,  85,  90};
constexpr int kTaps = 128;
// Longer than kTaps to make room for the onset delay: with the default head the far ear lags by at
// most 31 samples, so a response ends by tap 159.
constexpr int kCurveTaps = 256;
constexpr int kOrder = 8;
constexpr int kCoefficients = (kOrder + 1) * (kOrder + 1);
constexpr double kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

struct Direction {
  double azimuth, elevation;  // degrees
};

// The head-shadow filter of one ear by the bilinear transform: a minimum-phase
// one-pole, one-zero section, written as its impulse response.
void shadowResponse(const SphereHead& head, double incidence, float* taps) {
  // Alpha sets the gain at high frequencies: it is 2 for a source on the ear's axis and falls to
  // minimumShadow, 0.1 by default, at the shadow angle of 150 degrees (1.05 - 0.95).
  const double alpha = (1.0 + head.minimumShadow / 2) + (1.0 - head.minimumShadow / 2) * std::cos(incidence / head.shadowAngle * kPi);
  const double k = kRate / (head.speedOfSound / head.radius);
  // The bilinear transform of the quotient in SphereHead::shadow. b0 + b1 equals 1 + a1, so the
  // gain at 0 Hz is one for every incidence. With the default head k is about 12.24 and a1 about
  // -0.85, so the tail has died away long before the last tap.
  const double b0 = (1 + alpha * k) / (1 + k), b1 = (1 - alpha * k) / (1 + k), a1 = (1 - k) / (1 + k);
  double previousIn = 0, previousOut = 0;
  for (int t = 0; t < kTaps; ++t) {
    const double in = t == 0 ? 1.0 : 0.0;
    const double out = b0 * in + b1 * previousIn - a1 * previousOut;
    taps[t] = float(out);
    previousIn = in;
    previousOut = out;
  }
}

void writeArray(std::FILE* out, const char* type, const char* name, const std::vector<double>& values, bool integers) {
  // A const at namespace scope has internal linkage in C++, so the extern declaration comes first
  // to make the array visible to other sources.
  std::fprintf(out, "extern const %s %s[%zu];\nconst %s %s[%zu] = {", type, name, values.size(), type, name, values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (integers) {
      std::fprintf(out, "%s%d,", i % 24 ? "" : "\n", int(values[i]));
    } else {
      // Rounding to float first and printing in hexadecimal makes the literal exact, so the
      // compiled array holds the very same float.
      std::fprintf(out, "%s%af,", i % 8 ? "" : "\n", double(float(values[i])));
    }
  }
  std::fprintf(out, "\n};\n");
}

}  // namespace

bool writeDirectSet(const char* path) {
  SphereHead head;
  std::vector<Direction> directions;
  std::vector<double> ringSizes, elevations;
  for (float elevation : kRingElevations) {
    // At a pole all azimuths are the same direction, so one entry stands for the ring; the 19
    // other rings hold 19 each, which gives 361 + 2 = 363.
    const bool pole = std::fabs(elevation) == 90;
    const int count = pole ? 1 : 19;
    for (int i = 0; i < count; ++i) directions.push_back({10.0 * i, elevation});
    ringSizes.push_back(count);
    elevations.push_back(elevation);
  }
  const std::size_t n = directions.size();
  std::vector<double> responses(n * 2 * kTaps), delays(n * 2);
  // The fit sees the whole sphere: every stored direction off the median plane also
  // stands for its mirror image, with the ears swapped.
  std::vector<double> basis, targets[2];
  std::size_t rows = 0;
  auto addRow = [&](const double u[3], const float* taps[2], const int delay[2]) {
    float coefficients[kCoefficients];
    kyxa::sh::encodeSN3D(kOrder, float(u[0]), float(u[1]), float(u[2]), coefficients);
    basis.insert(basis.end(), coefficients, coefficients + kCoefficients);
    for (int ear = 0; ear < 2; ++ear) {
      // Growing by one row keeps the earlier rows and fills the new one with zeros, which remain
      // before the onset and after the last tap.
      targets[ear].resize((rows + 1) * kCurveTaps, 0.0);
      for (int t = 0; t < kTaps && t + delay[ear] < kCurveTaps; ++t) targets[ear][rows * kCurveTaps + std::size_t(t + delay[ear])] = taps[ear][t];
    }
    ++rows;
  };
  std::vector<float> stored(n * 2 * kTaps);
  for (std::size_t d = 0; d < n; ++d) {
    const double az = directions[d].azimuth * kPi / 180, el = directions[d].elevation * kPi / 180;
    // Azimuth 0 on the horizon is (0, 0, -1) and azimuth 90 is (1, 0, 0); y points up.
    const double u[3] = {std::sin(az) * std::cos(el), std::sin(el), -std::cos(az) * std::cos(el)};
    const float* taps[2];
    int delay[2];
    for (int ear = 0; ear < 2; ++ear) {
      const double side = ear == 0 ? -1.0 : 1.0;
      // Rounding can push the cosine slightly past 1, where acos would give NaN, hence the clamp.
      const double incidence = std::acos(std::fmax(-1.0, std::fmin(1.0, side * u[0])));
      float* response = stored.data() + (2 * d + std::size_t(ear)) * kTaps;
      shadowResponse(head, incidence, response);
      taps[ear] = response;
      // Adding the travel time over one radius makes the earliest arrival zero: on the ear's axis
      // delay() is exactly minus that time. No index built from a delay can then be negative.
      delay[ear] = int(std::lround((head.delay(incidence) + head.radius / head.speedOfSound) * kRate));
      delays[2 * d + std::size_t(ear)] = delay[ear];
      for (int t = 0; t < kTaps; ++t) responses[(2 * d + std::size_t(ear)) * kTaps + std::size_t(t)] = response[t];
    }
    addRow(u, taps, delay);
    // Directions on the median plane are their own mirror images and would count twice in the fit.
    // The tolerance is needed because sin(180 degrees) comes out near 1e-16, not 0. Of the 363
    // directions 40 lie on the plane, so the fit has 363 + 323 = 686 rows.
    if (std::fabs(u[0]) > 1e-9) {
      const double mirrored[3] = {-u[0], u[1], u[2]};
      const float* swappedTaps[2] = {taps[1], taps[0]};
      const int swappedDelay[2] = {delay[1], delay[0]};
      addRow(mirrored, swappedTaps, swappedDelay);
    }
  }
  // Curves: for every tap, the coefficients whose expansion best meets the delayed
  // responses over all directions.
  kyxa::LeastSquaresSolver solver;
  // The basis is the same for both ears and all taps, so it is factorized once and reused for 512
  // solves.
  if (!solver.factorize(basis, rows, kCoefficients)) return false;
  std::vector<double> curves(2 * kCoefficients * kCurveTaps), column(rows), solution(kCoefficients);
  for (int ear = 0; ear < 2; ++ear) {
    for (int t = 0; t < kCurveTaps; ++t) {
      for (std::size_t d = 0; d < rows; ++d) column[d] = targets[ear][d * kCurveTaps + std::size_t(t)];
      if (!solver.solve(column.data(), solution.data())) return false;
      // Laid out by ear, then coefficient, then tap, so that each coefficient's filter is
      // contiguous.
      for (int c = 0; c < kCoefficients; ++c) curves[(std::size_t(ear) * kCoefficients + std::size_t(c)) * kCurveTaps + std::size_t(t)] = solution[std::size_t(c)];
    }
  }
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fprintf(out, "// Generated by tools/hrtf_sphere.\n#include <cstdint>\n\nnamespace KyxHQ::builtin_hrtf {\n");
  writeArray(out, "std::int32_t", "kRingSizes", ringSizes, true);
  writeArray(out, "float", "kRingElevations", elevations, false);
  writeArray(out, "std::int32_t", "kDelays", delays, true);
  writeArray(out, "float", "kResponses", responses, false);
  writeArray(out, "float", "kCurves", curves, false);
  std::fprintf(out, "}  // namespace KyxHQ::builtin_hrtf\n");
  // Closing flushes what is still buffered, so a write that fails at this point is reported too.
  return std::fclose(out) == 0;
}
