#pragma once

#include <array>
#include <cstdint>

namespace asset {

// What of a model a load request asks for: the masks that select meshes, the number
// of levels of detail that keep morph targets and the texture-memory budget.
struct GltfLoadSettings {
  std::uint32_t lodFlags = 0x1F;
  std::uint32_t manifestationFlags = 0x1F;
  std::uint32_t viewFlags = 0x3;
  std::uint32_t subMeshInclusionFlags = 0x7FF;
  std::uint32_t morphTargetLodCount = 5;
  // -1: no budget; 0: no images; otherwise bytes, compared as an unsigned number.
  std::int32_t maxTextureMemoryBytes = -1;
  bool applyTint = false;
};

// Red, green and blue in sRGB encoding.
using TintColor = std::array<float, 3>;

}  // namespace asset
