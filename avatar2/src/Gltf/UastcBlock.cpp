#include "Gltf/UastcBlock.h"

#include <mutex>

namespace gltf {
namespace {

// Modes by the block's first seven bits: the mode codes are prefix codes read from
// the lowest bit, so each seven-bit value names the mode whose code it starts with.
constexpr std::uint8_t kNoMode = 0xFF;
std::array<std::uint8_t, 128> modeByLowBits;

struct ModeCode {
  std::uint8_t code;
  std::uint8_t bits;
  UastcBlock::Mode mode;
};
constexpr ModeCode kModeCodes[] = {
    {0x17, 5, UastcBlock::Mode::Solid},
};

void buildTables() {
  modeByLowBits.fill(kNoMode);
  for (const ModeCode& entry : kModeCodes) {
    for (unsigned value = 0; value < 128; ++value) {
      if ((value & ((1u << entry.bits) - 1)) == entry.code) modeByLowBits[value] = static_cast<std::uint8_t>(entry.mode);
    }
  }
}

std::once_flag tablesOnce;

// count bits (at most 8) starting at bit offset, lowest bit first.
std::uint32_t bitsAt(const std::uint8_t* block, unsigned offset, unsigned count) {
  std::uint32_t value = block[offset / 8] >> (offset % 8);
  if (offset % 8 + count > 8) value |= std::uint32_t{block[offset / 8 + 1]} << (8 - offset % 8);
  return value & ((1u << count) - 1);
}

}  // namespace

void initUastcTables() { std::call_once(tablesOnce, buildTables); }

bool decodeUastcBlock(const std::uint8_t* block, UastcBlock& out) {
  const std::uint8_t mode = modeByLowBits[block[0] & 0x7F];
  if (mode == kNoMode) return false;
  out.mode = static_cast<UastcBlock::Mode>(mode);
  // A solid block: its colour as four 8-bit channels after the mode code; the rest
  // are hints for other targets.
  for (unsigned channel = 0; channel < 4; ++channel) {
    out.solidColour[channel] = static_cast<std::uint8_t>(bitsAt(block, 5 + 8 * channel, 8));
  }
  return true;
}

}  // namespace gltf
