#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace avatar::streaming {

// Appends values of 0 to 64 bits, least significant bit first, into 64-bit words.
class BitWriter {
 public:
  // The low n bits (0 to 64) of the value.
  void write(std::uint32_t n, std::uint64_t value);
  // n bits (any count) taken from consecutive words; a partial last word is read as
  // (n mod 64 + 7) / 8 bytes.
  void writeWords(std::uint32_t n, const std::uint64_t* words);
  // Appends a partial current word (high bits 0) to the finished words.
  void flush();
  // Drops the current word and all finished words.
  void clear();
  void reserve(std::size_t wordCount) { finished_.reserve(wordCount); }

  const std::vector<std::uint64_t>& words() const { return finished_; }

 private:
  std::uint64_t word_ = 0;
  std::uint32_t freeBits_ = 64;
  std::uint32_t usedBits_ = 0;
  std::vector<std::uint64_t> finished_;
};

// Reads values back from borrowed words; reading past the end yields 0 and sets overflow.
class BitReader {
 public:
  BitReader(const std::uint64_t* words, std::uint32_t wordCount) : count_(wordCount), words_(words) {}

  std::uint64_t read(std::uint32_t n);
  // Stores the next n bits into consecutive words; the last partial word is stored as
  // (n mod 64 + 7) / 8 bytes, the bytes after it left as they were.
  void readWords(std::uint32_t n, std::uint64_t* words);

  bool overflow() const { return overflow_; }

 private:
  std::uint32_t index_ = 0;
  std::uint32_t count_ = 0;
  const std::uint64_t* words_ = nullptr;
  std::uint32_t bitsLeft_ = 64;
  std::uint32_t bitPos_ = 0;
  bool overflow_ = false;
};

}  // namespace avatar::streaming
