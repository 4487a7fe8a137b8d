#include "assets/images/astc_block_writer.h"

#include <utility>

#include "assets/images/astc_integer_sequence.h"
#include "assets/images/block_bits.h"

namespace images {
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

std::uint64_t reverseBits(std::uint64_t value) {
  value = ((value >> 1) & 0x5555555555555555ull) | ((value & 0x5555555555555555ull) << 1);
  value = ((value >> 2) & 0x3333333333333333ull) | ((value & 0x3333333333333333ull) << 2);
  value = ((value >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((value & 0x0F0F0F0F0F0F0F0Full) << 4);
  return __builtin_bswap64(value);
}

// The 11-bit block mode of a 4x4 weight grid: the weight range's index R (by plain
// bits: 2, 4, 8, 16 or 32 levels) split over bits 4, 0 and 1, the high-precision
// flag in bit 9 and the second plane in bit 10; bits 5-6 hold the grid height 4.
unsigned blockMode(unsigned weightBits, bool dualPlane) {
  static constexpr unsigned kRange[6] = {0, 2, 4, 7, 4, 7};
  const unsigned r = kRange[weightBits];
  const unsigned highPrecision = weightBits >= 4 ? 1 : 0;
  return ((r >> 1) & 1) | (((r >> 2) & 1) << 1) | ((r & 1) << 4) | (2u << 5) | (highPrecision << 9) |
         ((dualPlane ? 1u : 0u) << 10);
}

// UASTC endpoints mean what they say; ASTC reads a pair whose second rgb sum is the
// smaller as a blue-contracted pair in swapped order, so such pairs are stored the
// other way round, with their weights mirrored.
unsigned orderEndpoints(const UastcBlock& block, std::uint8_t* endpoints) {
  const UastcMode& info = block.info();
  const unsigned perSubset = info.components * 2u;
  for (unsigned i = 0; i < info.subsets * perSubset; ++i) endpoints[i] = block.endpoints[i];
  unsigned swapped = 0;
  if (info.components < 3) return swapped;
  for (unsigned subset = 0; subset < info.subsets; ++subset) {
    std::uint8_t* pair = endpoints + subset * perSubset;
    unsigned low = 0;
    unsigned high = 0;
    for (unsigned c = 0; c < 3; ++c) {
      low += astcUnquantizeEndpoint(info.endpointRange, pair[2 * c]);
      high += astcUnquantizeEndpoint(info.endpointRange, pair[2 * c + 1]);
    }
    if (high >= low) continue;
    for (unsigned c = 0; c < info.components; ++c) std::swap(pair[2 * c], pair[2 * c + 1]);
    swapped |= 1u << subset;
  }
  return swapped;
}

void writeGeneral(const UastcBlock& block, std::uint8_t* out) {
  const UastcMode& info = block.info();
  const bool dualPlane = info.planes == 2;
  static constexpr unsigned kCem[5] = {0, 0, 4, 8, 12};  // direct luminance-alpha, rgb, rgba
  BlockWriter writer;
  writer.write(blockMode(info.weightBits, dualPlane), 11);
  writer.write(info.subsets - 1u, 2);
  if (info.subsets == 1) {
    writer.write(kCem[info.components], 4);
  } else {
    writer.write(block.pattern->astcSeed, 10);
    writer.write(0, 2);  // every partition uses the same endpoint mode
    writer.write(kCem[info.components], 4);
  }
  std::uint8_t endpoints[18];
  const unsigned swapped = orderEndpoints(block, endpoints);
  writeAstcSequence(writer, info.endpointRange, endpoints, info.subsets * info.components * 2u);
  // The weights run down from the block's top bit.
  BlockWriter weights;
  const unsigned top = (1u << info.weightBits) - 1;
  for (unsigned texel = 0; texel < 16; ++texel) {
    const bool mirrored = (swapped >> block.subsetOf(texel)) & 1u;
    for (unsigned plane = 0; plane < info.planes; ++plane) {
      const unsigned weight = block.weights[texel * info.planes + plane];
      weights.write(mirrored ? top - weight : weight, info.weightBits);
    }
  }
  Block128 result = writer.block;
  const auto low = static_cast<std::uint64_t>(weights.block.value);
  const auto high = static_cast<std::uint64_t>(weights.block.value >> 64);
  result.value |= (static_cast<Block128::Bits>(reverseBits(low)) << 64) | reverseBits(high);
  if (dualPlane) result.put(128 - weights.offset - 2, block.planeChannel, 2);
  result.store(out);
}

}  // namespace

void writeAstcBlock(const UastcBlock& block, std::uint8_t* out) {
  if (block.solid()) {
    writeSolid(block.solidColour, out);
  } else {
    writeGeneral(block, out);
  }
}

}  // namespace images
