#pragma once

#include <cstdint>

#include "QuenbyXRAudioRecords.h"

namespace kyxa {

// Rays that leave one point, each with its own direction and far end, all with one
// near end and one mask: the visibility rays of a vertex's connections, asked of
// the scene together.
struct alignas(16) RayFan {
  static constexpr std::uint32_t kCapacity = 8;
  float origin[4];
  float direction[kCapacity][4];
  float maximum[kCapacity];
  float minimum;
  std::uint32_t mask;
  std::uint32_t count;

  // Ray r as a lone query, with no hit yet.
  kyxAudioRayData ray(std::uint32_t r) const {
    kyxAudioRayData out{};
    for (int i = 0; i < 4; ++i) {
      out.origin[i] = origin[i];
      out.direction[i] = direction[r][i];
    }
    out.minimumDistance = minimum;
    out.maximumDistance = maximum[r];
    out.mask = mask;
    out.hitPrimitive = -1;
    return out;
  }
};

}  // namespace kyxa
