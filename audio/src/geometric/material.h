#pragma once

#include <cstdint>

#include "dsp/frequency_response.h"
#include "geometric/medium.h"
#include "platform/memory.h"

namespace kyxa {

class GeometricAudioContext;

// A surface material: absorption, scattering and transmission over frequency, and
// the medium of its interior. Every curve edit counts one change.
struct Material {
  FrequencyResponse absorption;
  FrequencyResponse scattering;
  FrequencyResponse transmission;
  Medium medium;
  GeometricAudioContext* context = nullptr;
  std::uint64_t changes = 0;
  AlignedArray<float> sampled;  // filled from the curves by the renderer
  std::uint32_t poolIndex = 0;

  // A material with the defaults; throws std::bad_alloc when memory is short.
  explicit Material(GeometricAudioContext* owner);

  // Absorption 0.1, scattering 0.5, transmission 0 at 1 kHz, and fresh water at
  // 20 °C, 1 m deep, pH 7 inside: six changes. False when memory is short.
  static bool setDefaults(Material& material);
};

}  // namespace kyxa

// A material as the host holds it.
struct kyxAudioMaterial_ : kyxa::Material {
  using Material::Material;
};
