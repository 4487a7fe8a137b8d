#include "packets/bit_stream.h"

#include <algorithm>

namespace kyxavatar {
namespace {

struct Widths {
  int first, second, third;
};

Widths widthsOf(int n) { return {std::max((n + 1) >> 2, 1), (n + 1) >> 1, n + 1}; }

bool fits(std::uint32_t value, int bits) { return bits >= 32 || value < (std::uint32_t{1} << bits); }

std::uint32_t lowBits(std::uint32_t value, int bits) {
  return bits >= 32 ? value : value & ((std::uint32_t{1} << bits) - 1);
}

}  // namespace

void BitWriter::write(std::uint32_t value, int bits) {
  pending_ |= std::uint64_t{lowBits(value, bits)} << pendingBits_;
  pendingBits_ += bits;
  while (pendingBits_ >= 32) {
    words_.push_back(static_cast<std::uint32_t>(pending_));
    pending_ >>= 32;
    pendingBits_ -= 32;
  }
}

void BitWriter::writeVariable(std::uint32_t value, int n) {
  const Widths w = widthsOf(n);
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

bool BitReader::read(int bits, std::uint32_t& value) {
  if (static_cast<std::size_t>(bits) > bitsLeft()) return false;
  value = 0;
  for (int got = 0; got < bits;) {
    const std::size_t word = position_ / 32, offset = position_ % 32;
    const std::uint8_t* bytes = words_ + word * 4;
    const std::uint32_t w = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
                            std::uint32_t{bytes[3]} << 24;
    const int take = std::min<int>(bits - got, 32 - static_cast<int>(offset));
    value |= lowBits(w >> offset, take) << got;
    got += take;
    position_ += static_cast<std::size_t>(take);
  }
  return true;
}

bool BitReader::readVariable(int n, std::uint32_t& value) {
  const Widths w = widthsOf(n);
  std::uint32_t flag;
  if (!read(1, flag)) return false;
  if (flag) return read(w.first, value);
  if (!read(1, flag)) return false;
  return read(flag ? w.second : w.third, value);
}

std::uint32_t zigzag(std::uint32_t current, std::uint32_t previous) {
  const auto d = static_cast<std::int32_t>(current - previous);
  return (static_cast<std::uint32_t>(d) << 1) ^ static_cast<std::uint32_t>(d >> 31);
}

std::uint32_t unzigzag(std::uint32_t coded, std::uint32_t previous) {
  const std::uint32_t d = (coded >> 1) ^ (0u - (coded & 1));
  return previous + d;
}

}  // namespace kyxavatar
