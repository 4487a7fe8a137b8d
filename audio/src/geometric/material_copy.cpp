/*
 * Refreshes a material copy and its frequency bands from a source when the source, its change
 * count or the force flag asks for it.
 */
#include "geometric/geometric_audio_context.h"
#include "propagation/material_response.h"

namespace kyxa {

std::uint64_t GeometricAudioContext::updateMaterialCopy(const Material& source, bool force, MaterialCopy& copy) {
  Material& own = copy.material;
  // Band settings and flags are not compared, so a change to them alone needs force.
  if (!force && copy.source == &source && copy.sourceChanges == source.changes) return own.changes;
  if (&source != &own) {
    own.absorption = source.absorption;
    own.scattering = source.scattering;
    own.transmission = source.transmission;
    own.medium = source.medium;
    own.changes += 4;  // one per curve, the inside's attenuation the fourth
  }
  computeMaterialBands(source, settings_.bands.data(), settings_.bands.size(), applied_.flags, copy.bands);
  copy.source = &source;
  copy.sourceChanges = source.changes;
  return own.changes;
}

}  // namespace kyxa
