#pragma once

#include <array>
#include <cstdint>

namespace images {

// What a UASTC mode stores, as the decoder and the block writers need it.
struct UastcMode {
  std::uint8_t code;           // the mode's prefix code, read from the lowest bit
  std::uint8_t codeBits;       // its length
  std::uint8_t hintBits;       // hints for other targets, skipped
  std::uint8_t subsets;        // 1..3
  std::uint8_t planes;         // 2 for a separate weight plane of one channel
  std::uint8_t components;     // 2 (luminance, alpha), 3 (rgb) or 4 (rgba)
  std::uint8_t endpointRange;  // ASTC range index of the endpoint values
  std::uint8_t weightBits;     // plain bits per weight
  std::uint8_t patternSet;     // the partition patterns of a mode with subsets
};

constexpr unsigned kUastcModeCount = 19;
constexpr unsigned kUastcSolidMode = 8;
namespace uastc_tables {
extern const UastcMode modes[kUastcModeCount];
// By the block's first seven bits.
extern std::array<std::uint8_t, 128> modeByLowBits;
}  // namespace uastc_tables

inline const UastcMode& uastcMode(unsigned mode) { return uastc_tables::modes[mode]; }
// The mode whose code the block's first byte starts with; kUastcModeCount for the
// reserved code.
inline unsigned uastcModeOf(std::uint8_t firstByte) { return uastc_tables::modeByLowBits[firstByte & 0x7F]; }

// A partition pattern a UASTC block can name: the ASTC partition seed and the BC7
// partition with the same texels, with the BC7 subsets' UASTC subsets.
struct UastcPattern {
  std::uint16_t astcSeed;
  std::uint8_t bc7Partition;
  std::uint8_t bc7Subsets;            // 2, or 3 where two BC7 subsets share one
  std::uint8_t subsetOf[16];          // each texel's UASTC (ASTC) subset
  std::uint8_t bc7SubsetOf[16];       // each texel's BC7 subset
  std::uint8_t uastcSubsetOfBc7[3];   // the UASTC subset of each BC7 subset
  std::uint16_t anchors;              // texels whose weight has its top bit implied 0
};

// The pattern sets: two subsets, three subsets, and two subsets on BC7's
// three-subset patterns.
enum UastcPatternSet : std::uint8_t { kNoPatterns, kTwoSubsets, kThreeSubsets, kTwoOfThreeSubsets };
// Number of patterns in a set.
unsigned uastcPatternCount(unsigned set);
const UastcPattern& uastcPattern(unsigned set, unsigned index);

// Builds the patterns (and the tables they rely on) once per process; safe to call
// from several threads.
void initUastcTables();

}  // namespace images
