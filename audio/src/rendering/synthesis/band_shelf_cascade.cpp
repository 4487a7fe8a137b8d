/*
 * Runs band-shaping sections in series, each sample passing through one section after another.
 * Designing sets the coefficients and clears the running state that process() carries from call to
 * call.
 */
#include "rendering/synthesis/band_shelf_cascade.h"

namespace kyxa {
namespace {

// Direct form I; the state must shift only after y is computed, and the older value of each pair
// moves first.
float runSection(const float* c, float* s, float x) {
  const float y = c[kB0] * x + c[kB1] * s[0] + c[kB2] * s[1] - c[kA1] * s[2] - c[kA2] * s[3];
  s[1] = s[0];
  s[0] = x;
  s[3] = s[2];
  s[2] = y;
  return y;
}

}  // namespace

bool BandShelfCascade::design(const float* amplitudes, int bandCount, const FrequencyBands& bands, float sampleRate) {
  // Checked before the design writes, as the arrays hold at most 11 sections.
  if (bandCount != 4 && bandCount != 8 && bandCount != 12) return false;
  designShelfSections(amplitudes, bandCount, bands, sampleRate, coefficients_);
  sections_ = bandCount - 1;
  clearState();
  return true;
}

void BandShelfCascade::impulseResponse(float* out, std::uint64_t count) const {
  // A local state leaves the running one untouched.
  float state[kMaxBands - 1][4] = {};
  for (std::uint64_t i = 0; i < count; ++i) {
    float v = i == 0 ? 1.0f : 0.0f;
    for (int s = 0; s < sections_; ++s) v = runSection(coefficients_[s], state[s], v);
    out[i] = v;
  }
}

void BandShelfCascade::process(float* samples, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    float v = samples[i];
    for (int s = 0; s < sections_; ++s) v = runSection(coefficients_[s], state_[s], v);
    samples[i] = v;
  }
}

void BandShelfCascade::clearState() {
  for (auto& s : state_) s[0] = s[1] = s[2] = s[3] = 0.0f;
}

}  // namespace kyxa
