#pragma once

#include <cstdint>

namespace gltf {

// Two 7-bit endpoints whose mode-5 interpolation at weight 1 (of 0..3) gives one
// 8-bit value exactly.
struct Bc7EndpointPair {
  std::uint8_t low;
  std::uint8_t high;
};

// Builds the tables once per process; safe to call from several threads.
void initBc7Tables();
Bc7EndpointPair bc7SolidEndpoints(std::uint8_t value);

}  // namespace gltf
