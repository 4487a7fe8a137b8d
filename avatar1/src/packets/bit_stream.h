#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The packet bit stream: fields least significant bit first, each word filled from bit
// 0 upwards, a field that does not fit continuing in the next word.
namespace kyxavatar {

class BitWriter {
 public:
  // The n (at most 32) low bits of value.
  void write(std::uint32_t value, int bits);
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

  // False once a read needed bits beyond the last word.
  bool read(int bits, std::uint32_t& value);
  bool readVariable(int quantityBits, std::uint32_t& value);
  std::size_t bitsLeft() const { return wordCount_ * 32 - position_; }

 private:
  const std::uint8_t* words_;
  std::size_t wordCount_;
  std::size_t position_ = 0;
};

std::uint32_t zigzag(std::uint32_t current, std::uint32_t previous);
std::uint32_t unzigzag(std::uint32_t coded, std::uint32_t previous);

}  // namespace kyxavatar
