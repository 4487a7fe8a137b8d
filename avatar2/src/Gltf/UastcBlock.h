#pragma once

#include <array>
#include <cstdint>

namespace gltf {

// One UASTC 4x4 block, decoded to what the block writers need. Only the fields of
// the block's mode are meaningful.
struct UastcBlock {
  enum class Mode : std::uint8_t { Solid };
  Mode mode;
  std::array<std::uint8_t, 4> solidColour;  // r, g, b, a
};

// Builds the decoder's lookup tables; safe to call from several threads, the work is
// done once per process.
void initUastcTables();
// Decodes the 16 bytes at block. False for a mode this decoder does not read or
// fields out of range; block is then left untouched by the caller's writers.
bool decodeUastcBlock(const std::uint8_t* block, UastcBlock& out);

}  // namespace gltf
