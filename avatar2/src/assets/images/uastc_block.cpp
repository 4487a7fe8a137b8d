#include "assets/images/uastc_block.h"

#include "assets/images/astc_integer_sequence.h"
#include "assets/images/block_bits.h"

namespace images {
namespace {

// The endpoints' trits (quints) are stored first, five (three) to a base-3 (base-5)
// number of 8 (7) bits, a last shorter group in as few bits as its values need;
// then each value's plain bits.
bool readEndpoints(BlockReader& reader, unsigned rangeIndex, unsigned count, std::uint8_t* out) {
  const AstcRange range = astcRange(rangeIndex);
  std::uint8_t digits[18] = {};
  if (range.trits || range.quints) {
    static constexpr std::uint8_t kTritGroupBits[6] = {0, 2, 4, 5, 7, 8};
    static constexpr std::uint8_t kQuintGroupBits[4] = {0, 3, 5, 7};
    const unsigned base = range.trits ? 3 : 5;
    const unsigned groupSize = range.trits ? 5 : 3;
    for (unsigned first = 0; first < count; first += groupSize) {
      const unsigned values = count - first < groupSize ? count - first : groupSize;
      unsigned packed = reader.read(range.trits ? kTritGroupBits[values] : kQuintGroupBits[values]);
      for (unsigned i = 0; i < values; ++i) {
        digits[first + i] = static_cast<std::uint8_t>(packed % base);
        packed /= base;
      }
      if (packed != 0) return false;  // more than the group's values can hold
    }
  }
  for (unsigned i = 0; i < count; ++i) {
    out[i] = static_cast<std::uint8_t>((digits[i] << range.bits) | reader.read(range.bits));
  }
  return true;
}

}  // namespace

bool decodeUastcBlock(const std::uint8_t* bytes, UastcBlock& out) {
  const unsigned mode = uastcModeOf(bytes[0]);
  if (mode >= kUastcModeCount) return false;
  const UastcMode& info = uastcMode(mode);
  const Block128 block = Block128::load(bytes);
  BlockReader reader{block, info.codeBits};
  out.mode = static_cast<std::uint8_t>(mode);
  if (mode == kUastcSolidMode) {
    // Four 8-bit channels; the rest are hints for other targets.
    for (auto& channel : out.solidColour) channel = static_cast<std::uint8_t>(reader.read(8));
    return true;
  }
  reader.offset += info.hintBits;
  out.pattern = nullptr;
  if (info.patternSet != kNoPatterns) {
    const unsigned count = uastcPatternCount(info.patternSet);
    const unsigned index = reader.read(count > 16 ? 5 : 4);
    if (index >= count) return false;
    out.pattern = &uastcPattern(info.patternSet, index);
  }
  out.planeChannel = 0;
  if (info.planes == 2) {
    // Luminance-alpha blocks always give alpha its own plane.
    out.planeChannel = static_cast<std::uint8_t>(info.components == 2 ? 3 : reader.read(2));
  }
  if (!readEndpoints(reader, info.endpointRange, info.subsets * info.components * 2u, out.endpoints.data())) return false;
  const std::uint16_t anchors = out.pattern ? out.pattern->anchors : 1;
  for (unsigned texel = 0; texel < 16; ++texel) {
    const unsigned bits = info.weightBits - ((anchors >> texel) & 1u);
    for (unsigned plane = 0; plane < info.planes; ++plane) {
      out.weights[texel * info.planes + plane] = static_cast<std::uint8_t>(reader.read(bits));
    }
  }
  return true;
}

}  // namespace images
