#include <cmath>

#include "geometric/context_settings.h"
#include "geometric/material.h"
#include "propagation/curve_bands.h"
#include "propagation/material_response.h"

namespace kyxa {
namespace {

float lobeExponent(float scattering) { return std::fmin(2.0f / scattering - 2.0f, 16.0f); }

}  // namespace

void computeMaterialBands(const Material& material, const FrequencyBand* bands, std::uint64_t bandCount,
                          std::uint32_t contextFlags, MaterialResponse& out) {
  float absorption[4];
  curveBandValues(material.absorption, bands, bandCount, 0.1f, absorption);
  curveBandValues(material.scattering, bands, bandCount, 0.5f, out.scattering);
  float meanScattering = 0.0f;
  for (int b = 0; b < 4; ++b) {
    out.reflectance[b] = 1.0f - absorption[b];
    out.lobeExponent[b] = lobeExponent(out.scattering[b]);
    meanScattering += 0.25f * out.scattering[b];
  }
  out.meanScattering = meanScattering;
  out.meanLobeExponent = lobeExponent(meanScattering);
  for (int b = 0; b < 4; ++b) out.transmission[b] = out.extraAttenuation[b] = out.scaledPeriods[b] = 0.0f;
  out.meanTransmission = out.s1 = out.inverseS1 = out.s1TimesS2 = 0.0f;
  if ((contextFlags & kTransmissionFlag) && !material.transmission.points().empty()) {
    curveBandValues(material.transmission, bands, bandCount, 0.0f, out.transmission);
    float mean = 0.0f;
    for (int b = 0; b < 4; ++b) {
      const float sum = out.reflectance[b] + out.transmission[b];
      if (sum > 1.0f) {
        out.reflectance[b] /= sum;
        out.transmission[b] /= sum;
      }
      mean += 0.25f * out.transmission[b];
    }
    out.meanTransmission = mean;
    // The material holds no period settings or fourth curve yet: S1 = S2 = 0.
    for (int b = 0; b < 4; ++b) out.scaledPeriods[b] = 0.0f;
  }
  fillPropagationMedium(material.medium, bands, bandCount, out.inside);
}

}  // namespace kyxa
