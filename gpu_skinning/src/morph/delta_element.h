#pragma once

#include <cstddef>
#include <cstdint>

namespace KYX::GpuSkinning {

// How one morph-target delta is written in a texture texel or buffer element.
struct DeltaElementFormat {
  std::uint32_t format = 0;      // 0 Float32x4, 1 Float16x4, else one exponent-form Packed1010102 word
  bool writeFourthFloat = false;  // Float32x4 only: write 0.0 in the fourth float (buffers) or leave it
  float scale[3] = {1, 1, 1};     // Packed1010102: the reciprocal of the attribute's range

  std::uint32_t bytes() const { return format == 0 ? 16 : format == 1 ? 8 : 4; }
};

// The reciprocal of each component of a range.
void reciprocalScale(const float range[3], float scale[3]);

// Writes the delta (three floats; null for the zero delta).
void writeDeltaElement(std::byte* out, const DeltaElementFormat& format, const float* delta);

}  // namespace KYX::GpuSkinning
