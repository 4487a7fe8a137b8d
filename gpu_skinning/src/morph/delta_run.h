#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/delta_element.h"

namespace KYX::GpuSkinning {

// Writes `count` elements of one attribute plane, element i (at out + i * stride)
// holding the delta of vertex vertices[i] from `deltas` (three floats per vertex;
// null for a target without the attribute, all zero deltas). Bytes equal those of
// writeDeltaElement, element by element.
void writeDeltaRun(std::byte* out, std::size_t stride, const DeltaElementFormat& format, const float* deltas,
                   const std::uint16_t* vertices, std::size_t count);
void writeDeltaRun(std::byte* out, std::size_t stride, const DeltaElementFormat& format, const float* deltas,
                   const std::uint32_t* vertices, std::size_t count);

}  // namespace KYX::GpuSkinning
