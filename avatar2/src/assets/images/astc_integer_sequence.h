#pragma once

#include <array>
#include <cstdint>

#include "assets/images/block_bits.h"

namespace images {

// The integer ranges of ASTC's bounded integer sequences, by range index 0 (2
// levels) to 20 (256 levels): each value is a trit (3 levels) or quint (5) above a
// number of plain bits, or plain bits alone.
struct AstcRange {
  std::uint8_t trits;
  std::uint8_t quints;
  std::uint8_t bits;
};
AstcRange astcRange(unsigned rangeIndex);
// The number of bits count values of the range take in a sequence.
unsigned astcSequenceBits(unsigned rangeIndex, unsigned count);

// Builds the trit and quint packings and the endpoint unquantisation once per
// process; safe to call from several threads.
void initAstcTables();
namespace astc_tables {
// By range index and endpoint value.
extern std::array<std::array<std::uint8_t, 256>, 21> unquantized;
}  // namespace astc_tables

// The 8-bit colour of an endpoint value of the range.
inline std::uint8_t astcUnquantizeEndpoint(unsigned rangeIndex, unsigned value) {
  return astc_tables::unquantized[rangeIndex][value & 0xFF];
}
// Appends count values of the range as an ASTC sequence.
void writeAstcSequence(BlockWriter& writer, unsigned rangeIndex, const std::uint8_t* values, unsigned count);

// The partition (0..partitionCount-1) of texel (x, y) of a 4x4 block for seed.
unsigned astcPartitionOf(unsigned seed, unsigned partitionCount, unsigned x, unsigned y);

}  // namespace images
