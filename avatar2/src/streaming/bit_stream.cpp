/*
 * Packs values of up to 64 bits into 64-bit words, lowest bits first, and reads them back in the
 * same order. Both sides keep a bit position and the room left in the current word, which always
 * add up to 64. The writer's last partial word reaches the finished list only through flush.
 */
#include "streaming/bit_stream.h"

#include <cstring>

namespace avatar::streaming {
namespace {

std::uint64_t lowBits(std::uint64_t value, std::uint32_t n) {
  // Shifting a 64-bit value by 64 is undefined, so full width is handled apart.
  return n >= 64 ? value : value & ((std::uint64_t{1} << n) - 1);
}

}  // namespace

void BitWriter::write(std::uint32_t n, std::uint64_t value) {
  if (n == 64 && freeBits_ == 64) {
    finished_.push_back(value);
    return;
  }
  // With 60 bits used and n = 10, the low 4 bits complete this word and the other 6 start the
  // next.
  if (n >= freeBits_) {
    const std::uint32_t filled = freeBits_;
    word_ |= lowBits(value, filled) << usedBits_;
    finished_.push_back(word_);
    word_ = 0;
    freeBits_ = 64;
    usedBits_ = 0;
    value = filled >= 64 ? 0 : value >> filled;
    n -= filled;
  }
  if (n > 0) {
    word_ |= lowBits(value, n) << usedBits_;
    usedBits_ += n;
    freeBits_ -= n;
  }
}

void BitWriter::writeWords(std::uint32_t n, const std::uint64_t* words) {
  for (; n > 63; n -= 64) write(64, *words++);
  if (n == 0) return;
  std::uint64_t last = 0;
  // Copies only the bytes that hold bits, 2 for n = 12; this takes the first byte as the lowest,
  // as on little-endian machines.
  std::memcpy(&last, words, (n + 7) / 8);
  write(n, last);
}

// The unused high bits stay zero, and the next write starts a fresh word.
void BitWriter::flush() {
  if (usedBits_ == 0) return;
  finished_.push_back(word_);
  word_ = 0;
  freeBits_ = 64;
  usedBits_ = 0;
}

void BitWriter::clear() {
  word_ = 0;
  freeBits_ = 64;
  usedBits_ = 0;
  finished_.clear();
}

std::uint64_t BitReader::read(std::uint32_t n) {
  if (index_ >= count_) {
    overflow_ = true;
    return 0;
  }
  if (n == 64 && bitsLeft_ == 64) return words_[index_++];
  // Strictly less, so a read that ends exactly at the word's end falls through and advances the
  // index.
  if (n < bitsLeft_) {
    const std::uint64_t result = lowBits(words_[index_] >> bitPos_, n);
    bitPos_ += n;
    bitsLeft_ -= n;
    return result;
  }
  const std::uint32_t lowCount = bitsLeft_;
  const std::uint64_t low = lowBits(words_[index_] >> bitPos_, lowCount);
  ++index_;
  bitsLeft_ = 64;
  bitPos_ = 0;
  if (n == lowCount) return low;
  // A value cut off by the end of the data yields 0, not its low part.
  if (index_ >= count_) {
    overflow_ = true;
    return 0;
  }
  const std::uint32_t high = n - lowCount;
  // At bit 60 with n = 10, 4 bits come from the old word and 6 from this one, shifted up by 4.
  const std::uint64_t result = low | (lowBits(words_[index_], high) << lowCount);
  bitPos_ = high;
  bitsLeft_ -= high;
  return result;
}

void BitReader::readWords(std::uint32_t n, std::uint64_t* words) {
  for (; n > 63; n -= 64) *words++ = read(64);
  if (n == 0) return;
  const std::uint64_t last = read(n);
  std::memcpy(words, &last, (n + 7) / 8);
}

}  // namespace avatar::streaming
