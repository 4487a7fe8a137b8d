/*
 * Puts a material into its default state: three curves of one point each and a water medium, with
 * a failed allocation passed up as false and thrown by the constructor.
 */
#include "geometric/material.h"

#include <new>

namespace kyxa {

Material::Material(GeometricAudioContext* owner) : context(owner) {
  if (!setDefaults(*this)) throw std::bad_alloc();
}

bool Material::setDefaults(Material& material) {
  struct Default {
    FrequencyResponse& curve;
    float value;
  };
  const Default defaults[] = {{material.absorption, 0.1f}, {material.scattering, 0.5f}, {material.transmission, 0.0f}};
  try {
    for (const Default& entry : defaults) {
      entry.curve.clear();
      ++material.changes;
      entry.curve.setPoint(1000.0f, entry.value);
      ++material.changes;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The medium comes last and leaves the change count at 3 x 2 = 6.
  return computeWaterMedium(20.0f, 0.0f, 1.0f, 7.0f, kMediumMinFrequency, kMediumMaxFrequency, kMediumPointCount,
                            material.medium);
}

}  // namespace kyxa
