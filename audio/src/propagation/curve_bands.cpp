/*
 * Reduces a frequency curve to four numbers by walking the band table upwards from 0. The public
 * functions share that walk and differ in what follows: a fallback for absent values, a conversion
 * from decibels to linear gain, or the filling of a late-reverb record.
 */
#include "propagation/curve_bands.h"

#include <algorithm>
#include <cmath>

#include "dsp/frequency_response.h"
#include "geometric/context_settings.h"
#include "rendering/late_reverb_estimate.h"

namespace kyxa {
namespace {

// The band values as the curve gives them, empty or not.
void plainBandValues(const FrequencyResponse& curve, const FrequencyBand* bands, std::uint64_t count, float out[4]) {
  // Bands past count keep upper equal to lower, a zero-width query at the last edge: edges 500 and
  // 2000 give 0-500, 500-2000, then 2000-2000 twice.
  float lower = 0.0f;
  for (std::uint64_t b = 0; b < 4; ++b) {
    const float upper = b < count ? bands[b].upperEdge : lower;
    out[b] = curve.getBandValue(lower, upper);
    lower = upper;
  }
}

}  // namespace

void curveBandValues(const FrequencyResponse& curve, const FrequencyBand* bands, std::uint64_t count, float fallback,
                     float out[4]) {
  plainBandValues(curve, bands, count, out);
  for (std::uint64_t b = 0; b < 4; ++b)
    if (curve.points().empty() || b >= count) out[b] = fallback;
}

void bandGains(const FrequencyResponse& curve, float offsetDb, const FrequencyBand* bands, std::uint64_t count,
               float out[4]) {
  // Just under ln(FLT_MAX), about 88.72, so the exponential stays finite.
  constexpr float kExponentLimit = 88.37626f;
  plainBandValues(curve, bands, count, out);
  // The factor is ln(10)/20: a sum of -6 dB becomes exp(-0.691), about 0.5.
  for (int b = 0; b < 4; ++b) out[b] = std::exp(std::clamp((out[b] + offsetDb) * 0.115129255f, -kExponentLimit, kExponentLimit));
}

bool setLateReverbFromCurves(const FrequencyResponse& decay, const FrequencyResponse& energy,
                             const FrequencyBand* bands, std::uint64_t count,
                             AlignedArray<LateReverbParameters>& record) {
  if (record.size() != 1) {
    if (!record.resize(1)) return false;
    record[0] = LateReverbParameters{};
  }
  LateReverbParameters& r = record[0];
  plainBandValues(decay, bands, count, r.decay);
  plainBandValues(energy, bands, count, r.energy);
  for (int row = 0; row < 4; ++row)
    for (int b = 0; b < 4; ++b) r.direction[row][b] = row == 0 ? 0.28209479f : 0.0f;
  return true;
}

}  // namespace kyxa
