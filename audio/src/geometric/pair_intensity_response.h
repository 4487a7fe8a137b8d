#pragma once

#include <cstdint>
#include <vector>

#include "platform/memory.h"

namespace kyxa {

// One propagation path of a pair's response: its arrival, its band values and its
// spherical-harmonic coefficients per band (kept in the response's value arrays).
struct PathContribution {
  float arrivalTime = 0.0f;  // seconds
  float secondValue = 0.0f;  // the builder's own
  std::uint64_t bandOffset = 0;
  std::uint64_t coefficientOffset = 0;
  std::uint64_t order = 0;
  std::uint32_t kind = 0;  // the builder's own
};

// A pair's intensity impulse response per band: an envelope sampled in time (B
// values a step) and the appended paths.
class PairIntensityResponse {
 public:
  // Appends the path with its B band values and (order + 1)^2 x B coefficients.
  void addPath(const PathContribution& path, const float* bandValues, const float* coefficients);
  // n floats of band b: the envelope, then every path arriving before n added at
  // its sample. False, with nothing written, when b is not below B.
  bool getBandResponse(std::uint64_t band, std::uint64_t n, float* out) const;

  void reservePaths(std::size_t capacity);
  static void resizeValues(AlignedArray<float>& values, std::size_t size);

  std::uint64_t bandCount = 0;
  std::vector<float> envelope;  // time-major
  // Per step, (order + 1)^2 harmonics of B band values each.
  std::vector<float> harmonicEnvelope;
  std::uint64_t order = 0;
  std::vector<PathContribution> paths;
  AlignedArray<float> bandValues;
  AlignedArray<float> coefficientValues;
  std::uint64_t bandWriteOffset = 0;
  std::uint64_t coefficientWriteOffset = 0;
  std::uint64_t envelopeLength = 0;  // time steps
  std::uint64_t pathExtent = 0;      // largest arrival sample plus 1
  float sampleRate = 0.0f;
};

}  // namespace kyxa
