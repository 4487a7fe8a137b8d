#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

namespace KyxHQ {

// One data set of head-related impulse responses on elevation rings, with order-N
// spherical-harmonic filter curves per ear. The arrays are not owned; `storage`
// keeps a loaded set's arrays alive for as long as any copy of the record.
struct HRTFDataSet {
  std::int32_t symmetric = 0;  // 1: rings cover 360 degrees; else 0..180, mirrored
  std::int32_t sampleRate = 0;
  std::int32_t shOrder = 0;
  std::int32_t shLength = 0;  // values of each curve in use (at most curveTaps)
  float minElevation = 0;
  float maxElevation = 0;
  std::int32_t ringCount = 0;
  const std::int32_t* ringSizes = nullptr;    // directions per ring, lowest first
  const float* responses = nullptr;           // per direction, left then right, responseTaps taps
  const std::int32_t* delays = nullptr;       // per direction and ear, onset in samples
  const float* shData = nullptr;              // per ear, per coefficient, curveTaps values
  const float* ringElevations = nullptr;      // degrees, ascending
  std::shared_ptr<const void> storage;
};

// Taps of each stored response (2.67 ms) and values reserved per curve (5.33 ms)
// at a set's rate: 128 and 256 at 48 kHz, 117 and 235 at 44.1 kHz.
inline std::int32_t responseTaps(std::int32_t rate) { return std::int32_t(std::floor(float(rate) * 0.0026666666f)); }
inline std::int32_t curveTaps(std::int32_t rate) { return std::int32_t(std::floor(float(rate) * 0.0053333333f)); }

// The sum of a set's ring sizes.
inline std::int64_t directionTotal(const HRTFDataSet& set) {
  std::int64_t total = 0;
  for (std::int32_t r = 0; r < set.ringCount; ++r) total += set.ringSizes[r];
  return total;
}

// The built-in set (48 kHz, 363 directions, order-8 curves).
const HRTFDataSet& builtinHRTFDataSet();

}  // namespace KyxHQ
