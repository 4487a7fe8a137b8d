#pragma once

#include <array>
#include <cstdint>

#include "assets/images/uastc_tables.h"

namespace images {

// One UASTC 4x4 block, decoded to what the block writers need. Only the fields of
// the block's mode are meaningful.
struct UastcBlock {
  std::uint8_t mode;
  std::uint8_t planeChannel;                // the channel of the second weight plane
  const UastcPattern* pattern;              // the partition of a mode with subsets
  std::array<std::uint8_t, 4> solidColour;  // r, g, b, a
  // Endpoint values in their ASTC range: per subset, per component, low then high.
  std::array<std::uint8_t, 18> endpoints;
  // Weights of uastcMode(mode).weightBits bits: per texel, per plane.
  std::array<std::uint8_t, 32> weights;

  bool solid() const { return mode == kUastcSolidMode; }
  const UastcMode& info() const { return uastcMode(mode); }
  // The UASTC subset of a texel.
  unsigned subsetOf(unsigned texel) const { return pattern ? pattern->subsetOf[texel] : 0; }
};

// Decodes the 16 bytes at block (after initUastcTables). False for the reserved
// mode or fields out of range; the caller's writers then leave the block untouched.
bool decodeUastcBlock(const std::uint8_t* block, UastcBlock& out);

}  // namespace images
