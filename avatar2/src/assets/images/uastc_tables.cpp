/*
 * Describes the UASTC block modes and derives two kinds of lookup from fixed data: the mode for a
 * block's low seven bits, and per-texel partition patterns. initUastcTables runs buildTables once,
 * which first prepares the ASTC and BC7 tables because makePattern reads both. Until that has run,
 * modeByLowBits and the pattern arrays hold zeros, which look like valid entries, so
 * initialisation must come before any lookup. Nothing here writes to the tables afterwards.
 */
#include "assets/images/uastc_tables.h"

#include <array>
#include <mutex>

#include "assets/images/astc_integer_sequence.h"
#include "assets/images/bc7_tables.h"

namespace images {

namespace uastc_tables {
// A row's position is its mode number, so kUastcSolidMode (8) depends on the solid row staying
// ninth. No code is a prefix of another.
const UastcMode modes[kUastcModeCount] = {
    // code, code bits, hint bits, subsets, planes, components, endpoint range, weight bits, patterns
    {0x01, 4, 15, 1, 1, 3, 19, 4, kNoPatterns},
    {0x35, 6, 15, 1, 1, 3, 20, 2, kNoPatterns},
    {0x1D, 5, 15, 2, 1, 3, 8, 3, kTwoSubsets},
    {0x03, 5, 15, 3, 1, 3, 7, 2, kThreeSubsets},
    {0x13, 5, 15, 2, 1, 3, 12, 2, kTwoSubsets},
    {0x0B, 5, 15, 1, 1, 3, 20, 3, kNoPatterns},
    {0x1B, 5, 15, 1, 2, 3, 18, 2, kNoPatterns},
    {0x07, 5, 15, 2, 1, 3, 12, 2, kTwoOfThreeSubsets},
    {0x17, 5, 0, 1, 1, 4, 0, 0, kNoPatterns},  // solid colour
    {0x0F, 5, 23, 2, 1, 4, 8, 2, kTwoSubsets},
    {0x02, 3, 17, 1, 1, 4, 13, 4, kNoPatterns},
    {0x00, 2, 17, 1, 2, 4, 13, 2, kNoPatterns},
    {0x06, 3, 17, 1, 1, 4, 19, 3, kNoPatterns},
    {0x1F, 5, 23, 1, 2, 4, 20, 1, kNoPatterns},
    {0x0D, 5, 23, 1, 1, 4, 20, 2, kNoPatterns},
    {0x05, 7, 23, 1, 1, 2, 20, 4, kNoPatterns},
    {0x15, 6, 23, 2, 1, 2, 20, 2, kTwoSubsets},
    {0x25, 6, 23, 1, 2, 2, 20, 2, kNoPatterns},
    {0x09, 4, 15, 1, 1, 3, 11, 5, kNoPatterns},
};
// Shorter codes own more slots: the 4-bit code 0x09 fills 0x09, 0x19 and so on up to 0x79 with
// mode 18.
std::array<std::uint8_t, 128> modeByLowBits;
}  // namespace uastc_tables

namespace {

// The codes left over (0x45 of 7 bits) are reserved.

// The patterns by ASTC seed and BC7 partition: the two-subset patterns both formats
// share, the three-subset ones, and ASTC two-subset patterns that are BC7
// three-subset patterns with two subsets taken as one.
struct PatternSource {
  std::uint16_t astcSeed;
  std::uint8_t bc7Partition;
};
// The position in these lists is the index uastcPattern takes, so reordering entries changes which
// partition an index selects.
constexpr PatternSource kTwoSubsetSources[] = {
    {28, 0},   {20, 1},   {16, 2},   {29, 3},   {91, 4},   {9, 5},    {107, 6},  {72, 7},   {149, 8},  {204, 9},
    {50, 10},  {114, 11}, {496, 12}, {17, 13},  {78, 14},  {39, 15},  {252, 17}, {828, 18}, {43, 19},  {156, 20},
    {116, 21}, {210, 22}, {476, 23}, {273, 24}, {684, 25}, {359, 26}, {246, 29}, {195, 32}, {694, 33}, {524, 52}};
constexpr PatternSource kThreeSubsetSources[] = {{260, 4},  {74, 8},  {32, 9},   {156, 10}, {183, 11}, {15, 12},
                                                 {745, 13}, {0, 20},  {335, 35}, {902, 36}, {254, 57}};
// BC7 partition 20 appears twice, with seeds 307 and 812, so the BC7 number alone does not
// identify an entry.
constexpr PatternSource kTwoOfThreeSources[] = {
    {36, 10},  {48, 11},  {61, 0},   {137, 2},  {161, 8},  {183, 13}, {226, 1},  {281, 33}, {302, 40}, {307, 20},
    {479, 21}, {495, 58}, {593, 3},  {594, 32}, {605, 59}, {799, 34}, {812, 20}, {988, 14}, {993, 31}};

std::array<UastcPattern, std::size(kTwoSubsetSources)> twoSubsets;
std::array<UastcPattern, std::size(kThreeSubsetSources)> threeSubsets;
std::array<UastcPattern, std::size(kTwoOfThreeSources)> twoOfThreeSubsets;
std::once_flag tablesOnce;

// A subset's anchor is its first texel.
UastcPattern makePattern(PatternSource source, unsigned subsets, unsigned bc7Subsets) {
  // Zeroed because anchors is built up with OR, and because a two-subset BC7 pattern never writes
  // the third uastcSubsetOfBc7 entry.
  UastcPattern pattern{};
  pattern.astcSeed = source.astcSeed;
  pattern.bc7Partition = source.bc7Partition;
  pattern.bc7Subsets = static_cast<std::uint8_t>(bc7Subsets);
  unsigned seen = 0;
  for (unsigned texel = 0; texel < 16; ++texel) {
    // The ASTC lookup wants x and y, the BC7 one the running index: texel 6 is x 2, y 1.
    const unsigned subset = astcPartitionOf(source.astcSeed, subsets, texel % 4, texel / 4);
    const unsigned bc7Subset = bc7SubsetOf(bc7Subsets, source.bc7Partition, texel);
    pattern.subsetOf[texel] = static_cast<std::uint8_t>(subset);
    pattern.bc7SubsetOf[texel] = static_cast<std::uint8_t>(bc7Subset);
    // Overwritten at every texel, so the mapping holds only if each BC7 subset lies wholly inside
    // one ASTC subset. It also absorbs formats numbering the same subsets differently.
    pattern.uastcSubsetOfBc7[bc7Subset] = static_cast<std::uint8_t>(subset);
    // Subsets first met at texels 0 and 2 give anchors 0b101.
    if (!(seen & (1u << subset))) pattern.anchors |= static_cast<std::uint16_t>(1u << texel);
    seen |= 1u << subset;
  }
  return pattern;
}

// N ties the array to its source list, so a size mismatch does not compile.
template <std::size_t N>
void buildPatterns(std::array<UastcPattern, N>& patterns, const PatternSource (&sources)[N], unsigned subsets,
                   unsigned bc7Subsets) {
  for (std::size_t i = 0; i < N; ++i) patterns[i] = makePattern(sources[i], subsets, bc7Subsets);
}

void buildTables() {
  initAstcTables();
  initBc7Tables();
  // Slots that no mode claims below keep this out-of-range mode number, which marks the reserved
  // code.
  uastc_tables::modeByLowBits.fill(static_cast<std::uint8_t>(kUastcModeCount));
  for (unsigned mode = 0; mode < kUastcModeCount; ++mode) {
    const unsigned mask = (1u << uastc_tables::modes[mode].codeBits) - 1;
    for (unsigned value = 0; value < 128; ++value) {
      // At most one mode matches a value, since the codes are prefix-free, so the order of the
      // modes does not matter.
      if ((value & mask) == uastc_tables::modes[mode].code) {
        uastc_tables::modeByLowBits[value] = static_cast<std::uint8_t>(mode);
      }
    }
  }
  buildPatterns(twoSubsets, kTwoSubsetSources, 2, 2);
  buildPatterns(threeSubsets, kThreeSubsetSources, 3, 3);
  buildPatterns(twoOfThreeSubsets, kTwoOfThreeSources, 2, 3);
}

}  // namespace

// The sizes are fixed at compile time, so the counts are right even before initialisation. Sets
// without patterns give 0.
unsigned uastcPatternCount(unsigned set) {
  switch (set) {
    case kTwoSubsets: return twoSubsets.size();
    case kThreeSubsets: return threeSubsets.size();
    case kTwoOfThreeSubsets: return twoOfThreeSubsets.size();
    default: return 0;
  }
}

// The index is not checked: it must be below uastcPatternCount(set). Any set other than the two
// named cases reads the two-subset list.
const UastcPattern& uastcPattern(unsigned set, unsigned index) {
  switch (set) {
    case kThreeSubsets: return threeSubsets[index];
    case kTwoOfThreeSubsets: return twoOfThreeSubsets[index];
    default: return twoSubsets[index];
  }
}

// Concurrent callers wait until the running build has finished; later calls return without
// rebuilding.
void initUastcTables() { std::call_once(tablesOnce, buildTables); }

}  // namespace images
