#include "Gltf/AstcBlockWriter.h"

#include <cstring>

namespace gltf {
namespace {

// A void-extent block: one LDR colour for the whole block and no extent (all
// coordinate bits set), the colour as four 16-bit unorm values whose top byte is
// the 8-bit channel.
void writeSolid(const std::array<std::uint8_t, 4>& colour, std::uint8_t* out) {
  const std::uint64_t header = 0xDFCu | (((std::uint64_t{1} << 52) - 1) << 12);
  std::uint64_t colours = 0;
  for (unsigned channel = 0; channel < 4; ++channel) colours |= std::uint64_t{colour[channel] * 257u} << (16 * channel);
  for (unsigned i = 0; i < 8; ++i) {
    out[i] = static_cast<std::uint8_t>(header >> (8 * i));
    out[8 + i] = static_cast<std::uint8_t>(colours >> (8 * i));
  }
}

}  // namespace

void writeAstcBlock(const UastcBlock& block, std::uint8_t* out) {
  switch (block.mode) {
    case UastcBlock::Mode::Solid: writeSolid(block.solidColour, out); return;
  }
}

}  // namespace gltf
