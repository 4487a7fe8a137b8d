#pragma once

#include <cstdint>
#include <cstring>

namespace images {

// A 16-byte texture block as a 128-bit number: bit 0 is the lowest bit of the first
// byte (the blocks are little-endian, as is the host).
struct Block128 {
  __extension__ typedef unsigned __int128 Bits;
  Bits value = 0;

  static Block128 load(const std::uint8_t* bytes) {
    Block128 block;
    std::memcpy(&block.value, bytes, 16);
    return block;
  }
  void store(std::uint8_t* bytes) const { std::memcpy(bytes, &value, 16); }
  // count (at most 32) bits from offset; bits past the block read as zero.
  std::uint32_t bits(unsigned offset, unsigned count) const {
    if (offset >= 128) return 0;
    return static_cast<std::uint32_t>(value >> offset) & static_cast<std::uint32_t>((std::uint64_t{1} << count) - 1);
  }
  // ORs value (count bits, at most 32) in at offset; bits past the block are dropped.
  void put(unsigned offset, std::uint32_t bits, unsigned count) {
    if (offset >= 128) return;
    value |= static_cast<Bits>(bits & static_cast<std::uint32_t>((std::uint64_t{1} << count) - 1)) << offset;
  }
};

// Reads consecutive fields from the lowest bit up.
struct BlockReader {
  const Block128& block;
  unsigned offset = 0;
  std::uint32_t read(unsigned count) {
    const std::uint32_t value = block.bits(offset, count);
    offset += count;
    return value;
  }
};

// Writes consecutive fields from the lowest bit up.
struct BlockWriter {
  Block128 block;
  unsigned offset = 0;
  void write(std::uint32_t value, unsigned count) {
    block.put(offset, value, count);
    offset += count;
  }
};

}  // namespace images
