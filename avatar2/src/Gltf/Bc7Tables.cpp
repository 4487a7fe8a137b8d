#include "Gltf/Bc7Tables.h"

#include <array>
#include <cstdlib>
#include <mutex>

namespace gltf {
namespace {

std::array<Bc7EndpointPair, 256> solidEndpoints;
std::once_flag tablesOnce;

unsigned expand7(unsigned endpoint) { return (endpoint << 1) | (endpoint >> 6); }

// For each value the pair closest together, so that a decoder's rounding of the
// weight has the least to move.
void buildTables() {
  std::array<unsigned, 256> spread;
  spread.fill(~0u);
  for (unsigned low = 0; low < 128; ++low) {
    for (unsigned high = 0; high < 128; ++high) {
      const unsigned a = expand7(low);
      const unsigned b = expand7(high);
      const unsigned value = (43 * a + 21 * b + 32) >> 6;
      const unsigned distance = static_cast<unsigned>(std::abs(static_cast<int>(a) - static_cast<int>(b)));
      if (distance < spread[value]) {
        spread[value] = distance;
        solidEndpoints[value] = {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high)};
      }
    }
  }
}

}  // namespace

void initBc7Tables() { std::call_once(tablesOnce, buildTables); }

Bc7EndpointPair bc7SolidEndpoints(std::uint8_t value) { return solidEndpoints[value]; }

}  // namespace gltf
