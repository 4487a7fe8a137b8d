#pragma once

#include <array>
#include <cstdint>

namespace images {

// Two 7-bit endpoints whose mode-5 interpolation at weight 1 (of 0..3) gives one
// 8-bit value exactly.
struct Bc7EndpointPair {
  std::uint8_t low;
  std::uint8_t high;
};

// Builds the tables once per process; safe to call from several threads.
void initBc7Tables();
Bc7EndpointPair bc7SolidEndpoints(std::uint8_t value);

// The BC7 subset (0..subsets-1) of a texel in a partition of two or three subsets.
unsigned bc7SubsetOf(unsigned subsets, unsigned partition, unsigned texel);
// The texel whose index has its top bit implied 0 in a subset of a partition.
unsigned bc7Anchor(unsigned subsets, unsigned partition, unsigned subset);

// An 8-bit value as an endpoint of bits plain bits (5 to 8), or of bits plus a
// p-bit of the given value below them: the stored value and its squared error.
struct Bc7Quantized {
  std::uint8_t value;
  std::uint16_t error;
};

namespace bc7_tables {
// By stored bits - 5, p-bit present, p-bit value and the 8-bit value.
extern std::array<std::array<std::array<std::array<Bc7Quantized, 256>, 2>, 2>, 4> quantized;
// By UASTC weight bits (1..5), the weight and BC7 index bits - 2.
extern std::array<std::array<std::array<std::uint8_t, 3>, 32>, 6> indexOfWeight;
}  // namespace bc7_tables

inline Bc7Quantized bc7Quantize(unsigned bits, bool withPBit, unsigned pBit, std::uint8_t value) {
  return bc7_tables::quantized[bits - 5][withPBit ? 1 : 0][pBit & 1][value];
}

// The BC7 index of indexBits bits (2..4) nearest a UASTC weight of weightBits bits
// (1..5), by the weights both formats interpolate with.
inline unsigned bc7IndexOfWeight(unsigned weightBits, unsigned weight, unsigned indexBits) {
  return bc7_tables::indexOfWeight[weightBits][weight & 31][indexBits - 2];
}

}  // namespace images
