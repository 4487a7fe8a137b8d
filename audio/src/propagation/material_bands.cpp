/*
 * Turns a material's curves into the four-band values that surface hits read. Reflectance,
 * scattering and lobe exponents are filled for every material; transmission and the inner medium
 * are first reset, then filled only when the context flag and a transmission curve are both
 * present.
 */
#include <cmath>

#include "geometric/context_settings.h"
#include "geometric/material.h"
#include "geometric/medium.h"
#include "propagation/curve_bands.h"
#include "propagation/material_response.h"

namespace kyxa {
namespace {

// Scattering 0.5 gives 2 and 1 gives 0; at 1/9 and below the cap of 16 applies, which also absorbs
// the infinity from a scattering of 0.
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
  // Taken from the mean scattering, which is not the mean of the four exponents.
  out.meanLobeExponent = lobeExponent(meanScattering);
  // `out` may hold values from an earlier call, so these are cleared even when nothing is
  // transmitted.
  for (int b = 0; b < 4; ++b) out.transmission[b] = 0.0f;
  out.meanTransmission = out.s1 = 0.0f;
  out.inside = PropagationMedium{};
  if ((contextFlags & kTransmissionFlag) && !material.transmission.points().empty()) {
    curveBandValues(material.transmission, bands, bandCount, 0.0f, out.transmission);
    float mean = 0.0f;
    for (int b = 0; b < 4; ++b) {
      const float sum = out.reflectance[b] + out.transmission[b];
      // Scaling both keeps their ratio while no energy is gained: 0.9 and 0.3 become 0.75 and
      // 0.25.
      if (sum > 1.0f) {
        out.reflectance[b] /= sum;
        out.transmission[b] /= sum;
      }
      mean += 0.25f * out.transmission[b];
    }
    out.meanTransmission = mean;
    computeExtraAttenuation(material.medium, bands, bandCount, contextFlags, out);
  }
}

void computeExtraAttenuation(const Medium& inside, const FrequencyBand* bands, std::uint64_t bandCount,
                             std::uint32_t contextFlags, MaterialResponse& out) {
  fillPropagationMedium(inside, bands, bandCount, out.inside, (contextFlags & kExtraAttenuationFlag) != 0);
  out.s1 = inside.speedOfSound;
}

}  // namespace kyxa
