#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "propagation/energy_response.h"

namespace kyxa::testing {

// One band of a response's coarse axis, each identified path's energy added in the
// slot of its mean arrival time.
inline std::vector<float> bandCurve(const EnergyResponse& r, int band) {
  std::vector<float> energies;
  for (std::uint32_t j = 0; j < r.coarseUsed; ++j) energies.push_back(r.coarse[std::uint64_t(j) * r.coarseFloats() + band]);
  // Visiting the paths changes nothing in the map.
  auto& paths = const_cast<PathEnergyMap&>(r.pathMap);
  paths.forEachPath([&](const PathEntry& entry, const float* values) {
    const double slot = std::floor(double(paths.meanTime(entry)) * double(r.coarseRate));
    const std::size_t j = slot > 0.0 ? std::size_t(slot) : 0;
    if (j >= energies.size()) energies.resize(j + 1, 0.0f);
    energies[j] += values[band];
  });
  return energies;
}

// Schroeder's backward integral of energies per step, fitted from -5 dB down to
// lowestDb: seconds per 60 dB.
inline double schroederDecayTime(const std::vector<float>& e, double secondsPerStep, double lowestDb) {
  std::vector<double> tail(e.size() + 1, 0.0);
  for (std::size_t j = e.size(); j-- > 0;) tail[j] = tail[j + 1] + e[j];
  double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
  for (std::size_t j = 0; j < e.size(); ++j) {
    const double level = 10.0 * std::log10(tail[j] / tail[0]);
    if (level > -5.0 || level < lowestDb) continue;
    const double t = (double(j) + 0.5) * secondsPerStep;
    sx += t, sy += level, sxx += t * t, sxy += t * level, n += 1;
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  return -60.0 / slope;
}

// A band of a response's coarse axis fitted from -5 to -35 dB.
inline double reverberationTime(const EnergyResponse& r, int band) {
  return schroederDecayTime(bandCurve(r, band), 1.0 / double(r.coarseRate), -35.0);
}

// The reverberation times of a box of absorption alpha whose air takes m per metre
// off the energy (m the negated exponent): Eyring's and Sabine's.
struct BoxRoomTimes {
  double eyring;
  double sabine;
};
inline BoxRoomTimes boxRoomTimes(const float (&size)[3], double alpha, double m) {
  const double v = double(size[0]) * size[1] * size[2];
  const double s = 2.0 * (double(size[0]) * size[1] + double(size[0]) * size[2] + double(size[1]) * size[2]);
  return {0.161 * v / (-s * std::log(1.0 - alpha) + 4.0 * m * v), 0.161 * v / (s * alpha + 4.0 * m * v)};
}

}  // namespace kyxa::testing
