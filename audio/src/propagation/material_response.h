#pragma once

#include <cstdint>

#include "propagation/propagation_medium.h"

namespace kyxa {

struct Material;
struct Medium;
struct FrequencyBand;
class Random;
namespace tracing {
struct TraceRay;
}

// A material over the context's four bands, as surface hits read it (128 bytes).
struct alignas(16) MaterialResponse {
  float reflectance[4] = {0.9f, 0.9f, 0.9f, 0.9f};
  float scattering[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float transmission[4] = {0, 0, 0, 0};
  // The medium of the material's inside, which transmitted rays of a closed body
  // cross: S1 is its speed of sound, S2 its density and the fourth curve its
  // attenuation. `attenuation` holds the extra attenuation per band, `wavelength`
  // the scaled periods S1 / centre, `energyScale` S1 x S2 and `secondsPerMetre`
  // 1 / S1 (0 for S1 = 0). All zero unless the material transmits.
  PropagationMedium inside;
  float s1 = 0.0f;
  float spare = 0.0f;
  float lobeExponent[4] = {2, 2, 2, 2};
  float meanTransmission = 0.0f;
  float meanScattering = 0.5f;
  float meanLobeExponent = 2.0f;

  // For unit directions in the hit's tangent frame (z along the normal, both
  // pointing away from the surface on their sides): the reflection density towards
  // `out` times its cosine, or the pass-through share when the two lie on opposite
  // sides.
  float evaluate(const float in[4], const float out[4]) const;
  // The same pair per band, without the outgoing cosine: the transmission across the
  // surface, else the diffuse share over pi and each band's glossy lobe over the
  // solid angle, times the reflectance. The density is the third band's value times
  // the outgoing cosine without the pass-through share (or that share across).
  void evaluateBands(const float in[4], const float out[4], float result[4], float& density) const;
  // The same from the arriving and outgoing cosines with the normal and the
  // outgoing one's cosine with the arriving one's mirror image: what the pair's
  // value depends on, whatever the tangent frame.
  void evaluateCosines(float inZ, float outZ, float mirrorCosine, float result[4], float& density) const;
  // Transmits the ray straight on (into the body through a front face of a closed
  // one, else back to the outer medium) or reflects it: by the glossy and diffuse
  // mixture on the first two casts, cosine-weighted after. Writes the local
  // direction, the band weight and the density, and sets the ray's event, normal
  // and medium.
  void sample(tracing::TraceRay& ray, bool frontFace, const float in[4], float out[4], float bandWeight[4],
              float& density, Random& random) const;
};
static_assert(sizeof(MaterialResponse) == 128);

// Context flags that change the band values.
inline constexpr std::uint32_t kTransmissionFlag = 0x800;
inline constexpr std::uint32_t kExtraAttenuationFlag = 0x80000;

// Reflectance 1 - absorption (0.1 without a curve), scattering (0.5 without one)
// and its lobe exponent min(2 / s - 2, 16); with the transmission flag and a
// transmission curve, reflectance and transmission rescaled to sum to at most 1,
// and the inside's medium (its attenuation only with the extra-attenuation flag).
void computeMaterialBands(const Material& material, const FrequencyBand* bands, std::uint64_t bandCount,
                          std::uint32_t contextFlags, MaterialResponse& out);
// The inside's fields of `out` from the material's interior medium: S1 its speed of
// sound, S2 its density and, with the extra-attenuation flag, its attenuation curve.
void computeExtraAttenuation(const Medium& inside, const FrequencyBand* bands, std::uint64_t bandCount,
                             std::uint32_t contextFlags, MaterialResponse& out);

}  // namespace kyxa
