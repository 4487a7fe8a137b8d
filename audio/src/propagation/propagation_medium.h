#pragma once

#include <cstdint>

namespace kyxa {

struct Medium;
struct FrequencyBand;

// A medium over the context's four bands: energy attenuation exponents per metre
// (normally negative), wavelengths, the energy scale and the seconds per metre.
struct PropagationMedium {
  float attenuation[4] = {0, 0, 0, 0};
  float wavelength[4] = {0, 0, 0, 0};
  float energyScale = 0.0f;
  float secondsPerMetre = 0.0f;
};

// Band values of the medium's attenuation curve (dB per metre) between each band's
// lower and upper edge become exponents -(ln 10 / 10) x value (0 without
// `attenuate`); the wavelength is c / centre, the seconds per metre 1 / c, the
// energy scale density x c. A medium without a speed of sound gives zero
// wavelengths and seconds per metre.
void fillPropagationMedium(const Medium& medium, const FrequencyBand* bands, std::uint64_t bandCount,
                           PropagationMedium& out, bool attenuate = true);

}  // namespace kyxa
