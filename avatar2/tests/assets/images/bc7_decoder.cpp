/*
 * Decodes one 16-byte BC7 block into 16 RGBA texels. A single bit reader runs through the block,
 * so the fields must be read in exactly the order of the format: mode, partition and selectors,
 * endpoints, p-bits, then indices. Endpoints are widened to 8 bits before each texel blends the
 * pair of its subset.
 */
#include "bc7_decoder.h"

#include <utility>

#include "assets/images/bc7_tables.h"

namespace bc7_decoder {
namespace {

struct ModeInfo {
  unsigned subsets, partitionBits, rotationBits, indexSelectionBits, colourBits, alphaBits, endpointPBits,
      sharedPBits, indexBits, secondIndexBits;
};
// Each row must account for all 128 bits. Mode 6 uses 7 mode bits, 56 endpoint bits, 2 p-bits and
// 63 index bits.
constexpr ModeInfo kModes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0}};
constexpr unsigned kWeights2[4] = {0, 21, 43, 64};
constexpr unsigned kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr unsigned kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

unsigned weight(unsigned bits, unsigned index) {
  return bits == 2 ? kWeights2[index] : bits == 3 ? kWeights3[index] : kWeights4[index];
}

// Bits come lowest first within each byte. A count of 0 returns 0 without moving, so fields a mode
// lacks need no branch. The offset is not checked against the block's end.
struct Reader {
  const std::uint8_t* block;
  unsigned offset = 0;
  unsigned read(unsigned count) {
    unsigned value = 0;
    for (unsigned i = 0; i < count; ++i, ++offset) value |= ((block[offset / 8] >> (offset % 8)) & 1u) << i;
    return value;
  }
};

}  // namespace

std::array<std::array<std::uint8_t, 4>, 16> decode(const std::uint8_t* block) {
  std::array<std::array<std::uint8_t, 4>, 16> texels{};
  Reader reader{block};
  // The mode is the number of zero bits before the first set bit.
  unsigned mode = 0;
  while (mode < 8 && reader.read(1) == 0) ++mode;
  if (mode == 8) return texels;  // reserved: all zero
  const ModeInfo& info = kModes[mode];
  const unsigned partition = reader.read(info.partitionBits);
  const unsigned rotation = reader.read(info.rotationBits);
  const unsigned indexSelection = reader.read(info.indexSelectionBits);
  unsigned ends[3][2][4] = {};
  // Endpoints are stored channel by channel, so the channel loop must stay outermost.
  for (unsigned c = 0; c < 4; ++c) {
    const unsigned bits = c < 3 ? info.colourBits : info.alphaBits;
    for (unsigned s = 0; s < info.subsets; ++s) {
      for (unsigned e = 0; e < 2; ++e) ends[s][e][c] = reader.read(bits);
    }
  }
  unsigned pBits[3][2] = {};
  for (unsigned s = 0; s < info.subsets; ++s) {
    if (info.endpointPBits) {
      pBits[s][0] = reader.read(1);
      pBits[s][1] = reader.read(1);
    }
    if (info.sharedPBits) pBits[s][0] = pBits[s][1] = reader.read(1);
  }
  const bool withPBit = info.endpointPBits || info.sharedPBits;
  for (unsigned s = 0; s < info.subsets; ++s) {
    for (unsigned e = 0; e < 2; ++e) {
      for (unsigned c = 0; c < 4; ++c) {
        unsigned bits = c < 3 ? info.colourBits : info.alphaBits;
        // Modes without alpha are opaque. Skipping here also keeps the p-bit from becoming a
        // one-bit alpha.
        if (bits == 0) {
          ends[s][e][c] = 255;
          continue;
        }
        unsigned value = ends[s][e][c];
        if (withPBit) {
          value = (value << 1) | pBits[s][e];
          ++bits;
        }
        // The top bits are repeated in the gap: five-bit 22 becomes 176, then 176 | 5 = 181.
        // Eight-bit values pass unchanged.
        value <<= 8 - bits;
        ends[s][e][c] = value | (value >> bits);
      }
    }
  }
  unsigned subsetOf[16] = {};
  // An anchor texel's top index bit is implied to be zero and not stored, so its index is one bit
  // shorter. Texel 0 is an anchor in each mode.
  bool anchor[16] = {true};
  if (info.subsets > 1) {
    for (unsigned t = 0; t < 16; ++t) subsetOf[t] = images::bc7SubsetOf(info.subsets, partition, t);
    for (unsigned s = 1; s < info.subsets; ++s) anchor[images::bc7Anchor(info.subsets, partition, s)] = true;
  }
  unsigned indices[16];
  for (unsigned t = 0; t < 16; ++t) indices[t] = reader.read(info.indexBits - (anchor[t] ? 1 : 0));
  unsigned secondIndices[16] = {};
  if (info.secondIndexBits) {
    for (unsigned t = 0; t < 16; ++t) secondIndices[t] = reader.read(info.secondIndexBits - (t == 0 ? 1 : 0));
  }
  for (unsigned t = 0; t < 16; ++t) {
    const unsigned s = subsetOf[t];
    unsigned colourBits = info.indexBits;
    unsigned colourIndex = indices[t];
    unsigned alphaBits = info.indexBits;
    unsigned alphaIndex = indices[t];
    if (info.secondIndexBits) {
      alphaBits = info.secondIndexBits;
      alphaIndex = secondIndices[t];
      if (indexSelection) {
        // The width must move with its index, because weight picks its table by width.
        std::swap(colourBits, alphaBits);
        std::swap(colourIndex, alphaIndex);
      }
    }
    for (unsigned c = 0; c < 4; ++c) {
      const unsigned w = c < 3 ? weight(colourBits, colourIndex) : weight(alphaBits, alphaIndex);
      // Adding 32 rounds to nearest: endpoints 0 and 255 at weight 21 give 5387 >> 6 = 84.
      texels[t][c] = static_cast<std::uint8_t>(((64 - w) * ends[s][0][c] + w * ends[s][1][c] + 32) >> 6);
    }
    // Rotation 1, 2 or 3 swaps red, green or blue with alpha, after blending.
    if (rotation) std::swap(texels[t][rotation - 1], texels[t][3]);
  }
  return texels;
}

}  // namespace bc7_decoder
