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

  // The mask of all the fan's rays.
  std::uint32_t all() const { return (1u << (count < kCapacity ? count : kCapacity)) - 1u; }
  // Of the rays in the mask, those that `hit(ray)` says meet something, each asked
  // alone as a lone query.
  template <class Hit>
  std::uint32_t eachAlone(std::uint32_t rays, Hit&& hit) const {
    std::uint32_t out = 0;
    for (std::uint32_t left = rays; left; left &= left - 1) {
      kyxAudioRayData lone = ray(std::uint32_t(__builtin_ctz(left)));
      if (hit(lone)) out |= left & -left;
    }
    return out;
  }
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
