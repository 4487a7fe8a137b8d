#include "geometric/geometric_audio_context.h"
#include "propagation/material_response.h"

namespace kyxa {

std::uint64_t GeometricAudioContext::updateMaterialCopy(const Material& source, bool force, MaterialCopy& copy) {
  if (!force && copy.source == &source && copy.sourceChanges == source.changes) return source.changes;
  if (&source != &copy.material) {
    copy.material.absorption = source.absorption;
    copy.material.scattering = source.scattering;
    copy.material.transmission = source.transmission;
    copy.material.medium = source.medium;
  }
  computeMaterialBands(source, settings_.bands.data(), settings_.bands.size(), applied_.flags, copy.bands);
  copy.source = &source;
  copy.sourceChanges = source.changes;
  return source.changes;
}

}  // namespace kyxa
