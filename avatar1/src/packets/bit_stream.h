#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The packet bit stream: fields least significant bit first, each word filled from bit
// 0 upwards, a field that does not fit continuing in the next word.
namespace kyxavatar {

// The three widths of an n-bit quantity's variable-width form, after the flags 1, 01, 00.
struct VariableWidths {
  int first, second, third;
};
inline VariableWidths variableWidths(int n) { return {std::max((n + 1) >> 2, 1), (n + 1) >> 1, n + 1}; }

class BitWriter {
 public:
  // The n (at most 32) low bits of value. Inline: a packet is written one small field
  // at a time.
  void write(std::uint32_t value, int bits) {
    pending_ |= (std::uint64_t{value} & ((std::uint64_t{1} << bits) - 1)) << pendingBits_;
    pendingBits_ += bits;
    if (pendingBits_ >= 32) {
      words_.push_back(static_cast<std::uint32_t>(pending_));
      pending_ >>= 32;
      pendingBits_ -= 32;
    }
  }
  // Zigzag-coded difference in the variable-width form of an n-bit quantity.
  void writeVariable(std::uint32_t value, int quantityBits);
  // Appends the partly filled word, its high bits zero.
  std::vector<std::uint32_t> finish();

 private:
  std::vector<std::uint32_t> words_;
  std::uint64_t pending_ = 0;
  int pendingBits_ = 0;
};

class BitReader {
 public:
  BitReader(const std::uint8_t* words, std::size_t wordCount) : words_(words), wordCount_(wordCount) {}

  // False once a read needed bits beyond the last word. Inline: a packet is read one
  // small field at a time.
  bool read(int bits, std::uint32_t& value) {
    if (static_cast<std::size_t>(bits) > bitsLeft()) return false;
    value = static_cast<std::uint32_t>(ahead() & ((std::uint64_t{1} << bits) - 1));
    position_ += static_cast<std::size_t>(bits);
    return true;
  }
  // One or two flag bits, then the value in the width they choose; for quantities of at
  // most 30 bits, so that flags and value lie within the 33 bits ahead.
  bool readVariable(int quantityBits, std::uint32_t& value) {
    if (bitsLeft() == 0) return false;
    const std::uint64_t bits = ahead();
    const VariableWidths w = variableWidths(quantityBits);
    const int prefix = bits & 1 ? 1 : 2;
    const int width = bits & 1 ? w.first : bits & 2 ? w.second : w.third;
    if (static_cast<std::size_t>(prefix + width) > bitsLeft()) return false;
    value = static_cast<std::uint32_t>((bits >> prefix) & ((std::uint64_t{1} << width) - 1));
    position_ += static_cast<std::size_t>(prefix + width);
    return true;
  }
  std::size_t bitsLeft() const { return wordCount_ * 32 - position_; }

 private:
  // The bits from the position on: at least 33 of them where the stream has them (the
  // rest of the word at the position and all of the next one), zero past its end.
  std::uint64_t ahead() const {
    const std::size_t word = position_ / 32;
    if (word >= wordCount_) return 0;
    std::uint64_t window = wordAt(word);
    if (word + 1 < wordCount_) window |= std::uint64_t{wordAt(word + 1)} << 32;
    return window >> (position_ % 32);
  }
  // Word i of the stream, stored least significant byte first.
  std::uint32_t wordAt(std::size_t i) const {
    const std::uint8_t* b = words_ + i * 4;
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
  }

  const std::uint8_t* words_;
  std::size_t wordCount_;
  std::size_t position_ = 0;
};

std::uint32_t zigzag(std::uint32_t current, std::uint32_t previous);
std::uint32_t unzigzag(std::uint32_t coded, std::uint32_t previous);

}  // namespace kyxavatar
