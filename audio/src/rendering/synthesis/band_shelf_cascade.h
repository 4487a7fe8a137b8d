#pragma once

#include <cstdint>

#include "direct_renderer/band_filters.h"

namespace kyxa {

// Shelving sections that turn n band amplitudes (n = 4, 8 or 12) into one filter:
// gain A[0] at DC, A[n - 1] at Nyquist, section b shelving at band b's upper edge.
class BandShelfCascade {
 public:
  static constexpr int kMaxBands = 12;

  // False for a band count other than 4, 8 or 12.
  bool design(const float* amplitudes, int bandCount, const FrequencyBands& bands, float sampleRate);
  // The response to a unit impulse from zero state, count samples.
  void impulseResponse(float* out, std::uint64_t count) const;
  // Filters in place through the running state.
  void process(float* samples, std::uint64_t count);
  void clearState();

  int sectionCount() const { return sections_; }
  const float* section(int s) const { return coefficients_[s]; }

 private:
  int sections_ = 0;
  float coefficients_[kMaxBands - 1][kBiquadCoefficients] = {};
  float state_[kMaxBands - 1][4] = {};  // x1, x2, y1, y2
};

}  // namespace kyxa
