#include "Gltf/Bc7BlockWriter.h"

#include <cstring>

#include "Gltf/Bc7Tables.h"

namespace gltf {
namespace {

// Appends bits to a 128-bit block, lowest bit first.
struct BitWriter {
  std::uint8_t* out;
  unsigned offset = 0;
  void put(std::uint32_t value, unsigned count) {
    for (unsigned i = 0; i < count; ++i, ++offset) {
      if ((value >> i) & 1u) out[offset / 8] |= static_cast<std::uint8_t>(1u << (offset % 8));
    }
  }
};

// Mode 5: one subset, 7-bit colour endpoints with 2-bit weights and 8-bit alpha
// endpoints with their own 2-bit weights. Every texel takes colour weight 1, where
// the table's endpoint pair decodes exactly to the channel's value, and alpha weight
// 0 with the alpha as its first endpoint.
void writeSolid(const std::array<std::uint8_t, 4>& colour, std::uint8_t* out) {
  std::memset(out, 0, 16);
  BitWriter writer{out};
  writer.put(1u << 5, 6);
  writer.put(0, 2);  // no channel rotation
  for (unsigned channel = 0; channel < 3; ++channel) {
    const Bc7EndpointPair pair = bc7SolidEndpoints(colour[channel]);
    writer.put(pair.low, 7);
    writer.put(pair.high, 7);
  }
  writer.put(colour[3], 8);
  writer.put(colour[3], 8);
  writer.put(1, 1);  // the first texel's index has its top bit implied 0
  for (unsigned texel = 1; texel < 16; ++texel) writer.put(1, 2);
  // The alpha indices stay 0.
}

}  // namespace

void writeBc7Block(const UastcBlock& block, std::uint8_t* out) {
  switch (block.mode) {
    case UastcBlock::Mode::Solid: writeSolid(block.solidColour, out); return;
  }
}

}  // namespace gltf
