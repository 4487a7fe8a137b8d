/*
 * Fills, by exhaustive search, the lookup tables that turn solid colours, endpoints and weights
 * into BC7 fields, and answers partition and anchor queries from constants. initBc7Tables has to
 * finish before bc7SolidEndpoints, bc7Quantize or bc7IndexOfWeight is called, because until then
 * their tables hold zeros. After that the tables are only read, so lookups take no lock. The
 * partition and anchor queries need no set-up.
 */
#include "assets/images/bc7_tables.h"

#include <array>
#include <cstdlib>
#include <mutex>

namespace images {
namespace {

// BC7's partitions: bit t of a two-subset entry is texel t's subset; a three-subset
// entry holds two bits per texel.
constexpr std::uint16_t kPartitions2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22};
// Texel t occupies bits 2t and 2t + 1, so texel 5 is read from bits 10 and 11.
constexpr std::uint32_t kPartitions3[64] = {
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050,
    0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250,
    0xA5945040, 0x0A425054, 0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
    0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200,
    0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424, 0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50,
    0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
    0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580, 0xAA141414, 0x96960000,
    0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254};
// The anchor texel of subset 1 of the two-subset partitions, and of subsets 1 and
// 2 of the three-subset ones; subset 0's anchor is texel 0.
constexpr std::uint8_t kAnchors2[64] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
                                        15, 2,  8,  2,  2,  8,  8,  15, 2,  8,  2,  2,  8,  8,  2,  2,
                                        15, 15, 6,  8,  2,  8,  15, 15, 2,  8,  2,  2,  2,  15, 15, 6,
                                        6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2,  15};
// Indexed by the same partition number as kPartitions3, so the entries must stay in step. The
// block writer swaps a subset's endpoints according to the index at this texel and stores that
// index one bit shorter.
constexpr std::uint8_t kAnchors3First[64] = {3,  3,  15, 15, 8,  3,  15, 15, 8,  8,  6,  6,  6, 5,  3,  3,
                                             3,  3,  8,  15, 3,  3,  6,  10, 5,  8,  8,  6,  8, 5,  15, 15,
                                             8,  15, 3,  5,  6,  10, 8,  15, 15, 3,  15, 5,  15, 15, 15, 15,
                                             3,  15, 5,  5,  5,  8,  5,  10, 5,  10, 8,  13, 15, 12, 3,  3};
constexpr std::uint8_t kAnchors3Second[64] = {15, 8,  8,  3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,
                                              15, 8,  15, 3,  15, 8,  15, 8,  3,  15, 6,  10, 15, 15, 10, 8,
                                              15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15, 3,  6,  6,  8,
                                              15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8};

// BC7's interpolation weights (of 64) for 2-, 3- and 4-bit indices.
constexpr std::uint8_t kWeights2[4] = {0, 21, 43, 64};
// Mirrored entries add up to 64 (18 + 46 here), as in the other two tables. That symmetry lets the
// block writer swap two endpoints and replace each index by top - index without changing the
// interpolated colour.
constexpr std::uint8_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr std::uint8_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Indexed by the 8-bit value to reproduce; written only inside the call_once.
std::array<Bc7EndpointPair, 256> solidEndpoints;
std::once_flag tablesOnce;

// Repeats the top bit at the bottom so that the range ends map exactly: 0 gives 0, 64 gives 129
// and 127 gives 255.
unsigned expand7(unsigned endpoint) { return (endpoint << 1) | (endpoint >> 6); }

// An endpoint of precision bits (5..8) widened to 8 bits by repeating its top bits.
unsigned expand(unsigned value, unsigned precision) {
  // At precision 5 this is value << 3 | value >> 2, so 12 becomes 96 | 3 = 99. The early return
  // keeps 8 - precision from wrapping below zero.
  return precision >= 8 ? value : (value << (8 - precision)) | (value >> (2 * precision - 8));
}

// For each value the pair closest together, so that a decoder's rounding of the
// weight has the least to move.
void buildSolidEndpoints() {
  std::array<unsigned, 256> spread;
  // The largest distance marks a value without a pair yet, so the first pair that hits it is
  // taken.
  spread.fill(~0u);
  for (unsigned low = 0; low < 128; ++low) {
    for (unsigned high = 0; high < 128; ++high) {
      const unsigned a = expand7(low);
      const unsigned b = expand7(high);
      // Index 1 of the 2-bit weights puts 21/64 on the high endpoint and 43/64 on the low one; 32
      // rounds to nearest. For value 1, low 0 and high 1 expand to 0 and 2, giving (42 + 32) >> 6
      // = 1. Value 2 gets the pair 1, 1 with distance 0.
      const unsigned value = (43 * a + 21 * b + 32) >> 6;
      const unsigned distance = static_cast<unsigned>(std::abs(static_cast<int>(a) - static_cast<int>(b)));
      // Being strict, this keeps the first of equally close pairs, the one with the smaller low.
      if (distance < spread[value]) {
        spread[value] = distance;
        solidEndpoints[value] = {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high)};
      }
    }
  }
}

// Tries each stored value for each 8-bit input. For input 100 on 5 bits, stored 12 decodes to 99
// and 13 to 107, giving {12, 1}. With a p-bit of 0, stored 12 decodes to 97 and the error is 9;
// with a p-bit of 1 it decodes to 101 and the error is 1. quantizeGroup sums such errors to choose
// the p-bit.
void buildQuantization() {
  for (unsigned bits = 5; bits <= 8; ++bits) {
    for (unsigned withPBit = 0; withPBit < 2; ++withPBit) {
      for (unsigned pBit = 0; pBit < 2; ++pBit) {
        for (unsigned value = 0; value < 256; ++value) {
          // Stored 0 is off by at most 255, and 255 * 255 = 65025 is below 0xFFFF, so the first
          // candidate replaces this start value.
          Bc7Quantized best{0, 0xFFFF};
          for (unsigned stored = 0; stored < (1u << bits); ++stored) {
            // The p-bit becomes the lowest bit of an endpoint one bit more precise. Without one,
            // both pBit slots receive the same result.
            const unsigned decoded =
                withPBit ? expand((stored << 1) | pBit, bits + 1) : expand(stored, bits);
            const int difference = static_cast<int>(decoded) - static_cast<int>(value);
            const auto error = static_cast<std::uint16_t>(difference * difference);
            if (error < best.error) best = {static_cast<std::uint8_t>(stored), error};
          }
          bc7_tables::quantized[bits - 5][withPBit][pBit][value] = best;
        }
      }
    }
  }
}

// ASTC's weight unquantisation of plain bits: replicated to 6 bits, the upper half
// moved up by one so that the top weight is 64.
unsigned astcWeight(unsigned weight, unsigned bits) {
  unsigned value = 0;
  // Copies of the weight are laid from the top of the 6 bits down, and a negative shift adds only
  // the top bits of the last copy. For 3 bits, weight 5 gives 101101 = 45, then 46; for 5 bits,
  // weight 19 gives 38 | 1 = 39, then 40.
  for (int shift = 6 - static_cast<int>(bits); shift > -static_cast<int>(bits); shift -= static_cast<int>(bits)) {
    value |= shift >= 0 ? weight << shift : weight >> -shift;
  }
  value &= 63;
  return value > 32 ? value + 1 : value;
}

void buildIndexOfWeight() {
  const std::uint8_t* const tables[3] = {kWeights2, kWeights3, kWeights4};
  for (unsigned bits = 1; bits <= 5; ++bits) {
    for (unsigned weight = 0; weight < (1u << bits); ++weight) {
      const int target = static_cast<int>(astcWeight(weight, bits));
      for (unsigned indexBits = 2; indexBits <= 4; ++indexBits) {
        unsigned best = 0;
        for (unsigned index = 1; index < (1u << indexBits); ++index) {
          // A tie keeps the lower index: 5-bit weight 1 is 2 of 64, midway between 0 and 4 in the
          // 4-bit table, and gets index 0.
          if (std::abs(tables[indexBits - 2][index] - target) < std::abs(tables[indexBits - 2][best] - target)) best = index;
        }
        bc7_tables::indexOfWeight[bits][weight][indexBits - 2] = static_cast<std::uint8_t>(best);
      }
    }
  }
}

// The three steps share no data, so their order is free.
void buildTables() {
  buildSolidEndpoints();
  buildQuantization();
  buildIndexOfWeight();
}

}  // namespace

namespace bc7_tables {
// Has external linkage because the inline lookups in the header index it directly.
std::array<std::array<std::array<std::array<Bc7Quantized, 256>, 2>, 2>, 4> quantized;
// The first dimension is 6 so that weight bits 1 to 5 index it without an offset; row 0 stays
// zero.
std::array<std::array<std::array<std::uint8_t, 3>, 32>, 6> indexOfWeight;
}  // namespace bc7_tables

// A thread that arrives during the build waits for it to end; later calls return at once.
void initBc7Tables() { std::call_once(tablesOnce, buildTables); }

Bc7EndpointPair bc7SolidEndpoints(std::uint8_t value) { return solidEndpoints[value]; }

// A subsets value other than 2 is read as 3, and partition must be below 64, as it is not checked
// here.
unsigned bc7SubsetOf(unsigned subsets, unsigned partition, unsigned texel) {
  return subsets == 2 ? (kPartitions2[partition] >> texel) & 1u : (kPartitions3[partition] >> (2 * texel)) & 3u;
}

unsigned bc7Anchor(unsigned subsets, unsigned partition, unsigned subset) {
  if (subset == 0) return 0;
  if (subsets == 2) return kAnchors2[partition];
  return subset == 1 ? kAnchors3First[partition] : kAnchors3Second[partition];
}

}  // namespace images
