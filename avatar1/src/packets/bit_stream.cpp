/*
 * Packs small integers into 32-bit words and codes differences so that small changes cost few
 * bits.
 */
#include "packets/bit_stream.h"

namespace kyxavatar {
namespace {

bool fits(std::uint32_t value, int bits) { return bits >= 32 || value < (std::uint32_t{1} << bits); }

}  // namespace

// Expects a value that is already zigzag-coded. For n = 20 the widths are 5, 10 and 21: with
// flags, 31 takes 6 bits, 32 takes 12 and 1024 takes 23.
void BitWriter::writeVariable(std::uint32_t value, int n) {
  const VariableWidths w = variableWidths(n);
  if (fits(value, w.first)) {
    write(1, 1);
    write(value, w.first);
  } else if (fits(value, w.second)) {
    write(0, 1);
    write(1, 1);
    write(value, w.second);
  } else {
    write(0, 1);
    write(0, 1);
    write(value, w.third);
  }
}

std::vector<std::uint32_t> BitWriter::finish() {
  if (pendingBits_ > 0) words_.push_back(static_cast<std::uint32_t>(pending_));
  pending_ = 0;
  pendingBits_ = 0;
  return std::move(words_);
}

// From 8 to 5 is -3, coded 5; from 8 to 11 is 3, coded 6.
std::uint32_t zigzag(std::uint32_t current, std::uint32_t previous) {
  const auto d = static_cast<std::int32_t>(current - previous);
  return (static_cast<std::uint32_t>(d) << 1) ^ static_cast<std::uint32_t>(d >> 31);
}

std::uint32_t unzigzag(std::uint32_t coded, std::uint32_t previous) {
  const std::uint32_t d = (coded >> 1) ^ (0u - (coded & 1));
  return previous + d;
}

}  // namespace kyxavatar
