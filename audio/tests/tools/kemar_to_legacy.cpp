// kemar_to_legacy <input.sofa> <output.bin>: converts a measured SOFA HRTF on
// evenly spaced elevation rings into the direct renderer's legacy data-set layout
// at the measurement's rate (full-circle rings, azimuth clockwise from the front),
// with order-1 curves per ear fitted by least squares.
#include <mysofa.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "direct_renderer/legacy_writer.h"
#include "direct_renderer/spherical_harmonics.h"
#include "dsp/hrtf/least_squares.h"

// Sorts the measurements into rings, then makes two passes: the first copies responses and onsets
// and gathers the rows of the fit, the second solves the fit tap by tap for each ear. The order of
// the nested maps, rising elevation then rising azimuth, sets the direction index d, which ring
// sizes, delays, responses, basis rows and targets must share. Exits with 2 for wrong arguments
// and 1 when loading, fitting or writing fails.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kemar_to_legacy <input.sofa> <output.bin>\n");
    return 2;
  }
  int error = 0;
  MYSOFA_HRTF* sofa = mysofa_load(argv[1], &error);
  if (!sofa || error != MYSOFA_OK) {
    std::fprintf(stderr, "kemar_to_legacy: cannot read %s (%d)\n", argv[1], error);
    return 1;
  }
  // Rings by elevation (spherical positions: azimuth counter-clockwise, elevation, distance).
  std::map<int, std::map<int, unsigned>> rings;  // elevation, clockwise azimuth in 1/100 degree -> measurement
  for (unsigned i = 0; i < sofa->M; ++i) {
    const float* p = sofa->SourcePosition.values + 3 * i;
    const int elevation = int(std::lround(p[1]));
    // Mirrors the azimuth: 90 degrees counter-clockwise becomes key 27000. The last modulo folds a
    // value that rounds up to a full circle, such as 359.999, back to key 0.
    const int clockwise = int(std::lround(std::fmod(360.0 - p[0], 360.0) * 100)) % 36000;
    rings[elevation][clockwise] = i;
  }
  LegacyDataSet set;
  set.symmetric = 1;
  set.sampleRate = int(sofa->DataSamplingRate.values[0]);
  set.shOrder = 1;
  set.shLength = KyxHQ::curveTaps(set.sampleRate);
  for (const auto& [elevation, ring] : rings) {
    set.ringSizes.push_back(std::int32_t(ring.size()));
    set.ringElevations.push_back(float(elevation));
  }
  // The loops below write by index, so this comes after the rate, the order and the rings are set.
  set.sizeArrays();
  const int taps = KyxHQ::responseTaps(set.sampleRate), curve = KyxHQ::curveTaps(set.sampleRate);
  std::vector<double> basis, targets[2];
  std::size_t d = 0;
  for (const auto& [elevation, ring] : rings) {
    for (const auto& [clockwise, measurement] : ring) {
      const double az = clockwise / 100.0 * M_PI / 180, el = elevation * M_PI / 180;
      float c[4];
      // The axes are x right, y up and -z ahead: azimuth 0 at elevation 0 gives (0, 0, -1).
      kyxa::sh::encodeSN3D(1, float(std::sin(az) * std::cos(el)), float(std::sin(el)), float(-std::cos(az) * std::cos(el)), c);
      basis.insert(basis.end(), c, c + 4);
      for (unsigned ear = 0; ear < 2; ++ear) {
        const float* ir = sofa->DataIR.values + (std::size_t(measurement) * sofa->R + ear) * sofa->N;
        float peak = 0;
        int onset = 0;
        for (unsigned t = 0; t < sofa->N; ++t) peak = std::fmax(peak, std::fabs(ir[t]));
        while (onset < int(sofa->N) && std::fabs(ir[onset]) < 0.1f * peak) ++onset;
        // The first sample that reaches a tenth of this ear's peak; an all-zero response gives 0,
        // as the search stops at once.
        set.delays[2 * d + ear] = onset;
        for (int t = 0; t < taps; ++t) set.responses[(2 * d + ear) * std::size_t(taps) + std::size_t(t)] = ir[t];
        for (int t = 0; t < curve; ++t) targets[ear].push_back(t < int(sofa->N) ? ir[t] : 0.0f);
      }
      ++d;
    }
  }
  mysofa_free(sofa);
  kyxa::LeastSquaresSolver solver;
  if (!solver.factorize(basis, d, 4)) return 1;
  std::vector<double> column(d), solution(4);
  for (int ear = 0; ear < 2; ++ear)
    for (int t = 0; t < curve; ++t) {
      // Gathers one tap over all d directions. The basis is the same for every tap and both ears,
      // so one factorisation serves them all.
      for (std::size_t i = 0; i < d; ++i) column[i] = targets[ear][i * std::size_t(curve) + std::size_t(t)];
      if (!solver.solve(column.data(), solution.data())) return 1;
      for (int c = 0; c < 4; ++c) set.shData[(std::size_t(ear) * 4 + std::size_t(c)) * std::size_t(curve) + std::size_t(t)] = float(solution[std::size_t(c)]);
    }
  const std::vector<std::uint8_t> bytes = set.bytes();
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The file is closed even after a short write, and a failed close counts too, since buffered
  // bytes may only be written then.
  return std::fclose(out) == 0 && written ? 0 : 1;
}
