/*
 * Turns a medium's speed of sound, density and attenuation curve into per-band factors, walking
 * the bands in order so that each one's upper edge becomes the next one's lower edge.
 */
#include "propagation/propagation_medium.h"

#include "geometric/context_settings.h"
#include "geometric/medium.h"

namespace kyxa {

void fillPropagationMedium(const Medium& medium, const FrequencyBand* bands, std::uint64_t bandCount,
                           PropagationMedium& out, bool attenuate) {
  constexpr float kDecibelsToExponent = 0.23025851f;  // ln 10 / 10
  const float c = medium.speedOfSound;
  float lower = 0.0f;
  for (std::uint64_t b = 0; b < 4; ++b) {
    if (b >= bandCount) {
      // Slots beyond the band count are zeroed, so out keeps nothing from an earlier fill.
      out.attenuation[b] = out.wavelength[b] = 0.0f;
      continue;
    }
    const bool curve = attenuate && !medium.attenuation.points().empty();
    const float value = curve ? medium.attenuation.getBandValue(lower, bands[b].upperEdge) : 0.0f;
    // A value of 10 dB per metre gives about -2.3026, whose exponential leaves a tenth of the
    // energy after one metre.
    out.attenuation[b] = -kDecibelsToExponent * value;
    out.wavelength[b] = c > 0.0f && bands[b].centre > 0.0f ? c / bands[b].centre : 0.0f;
    lower = bands[b].upperEdge;
  }
  // The characteristic impedance rho c: a source power W gives p^2 = rho c W / (4 pi r^2).
  out.energyScale = medium.density * c;
  out.secondsPerMetre = c > 0.0f ? 1.0f / c : 0.0f;
}

}  // namespace kyxa
