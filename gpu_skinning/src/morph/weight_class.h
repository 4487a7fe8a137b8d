#pragma once

#include <cstdint>

#include "morph/morph_deltas.h"

namespace KYX::GpuSkinning {

// How many leading joint weights count: 0 when all four count, 1 when the fourth
// does not, ... 4 when the first does not. Weights after the first negligible one
// are not looked at.
inline std::uint32_t weightClass(const float weights[4]) {
  for (std::uint32_t i = 0; i < 4; ++i) {
    if (!counts(weights[i])) return 4 - i;
  }
  return 0;
}

}  // namespace KYX::GpuSkinning
