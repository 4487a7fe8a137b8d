#pragma once

#include <cstdint>
#include <cstring>

namespace gltf {

// A 16-byte texture block as a 128-bit number: bit 0 is the lowest bit of the first
// byte (the blocks are little-endian, as is the host).
struct Block128 {
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  static Block128 load(const std::uint8_t* bytes) {
    Block128 block;
    std::memcpy(&block.low, bytes, 8);
    std::memcpy(&block.high, bytes + 8, 8);
    return block;
  }
  void store(std::uint8_t* bytes) const {
    std::memcpy(bytes, &low, 8);
    std::memcpy(bytes + 8, &high, 8);
  }
  // count (at most 32) bits from offset; bits past the block read as zero.
  std::uint32_t bits(unsigned offset, unsigned count) const {
    if (count == 0 || offset >= 128) return 0;
    std::uint64_t value = offset >= 64 ? high >> (offset - 64) : low >> offset;
    if (offset > 0 && offset < 64) value |= high << (64 - offset);
    return static_cast<std::uint32_t>(value & ((std::uint64_t{1} << count) - 1));
  }
  // ORs value (count bits, at most 32) in at offset; bits past the block are dropped.
  void put(unsigned offset, std::uint32_t value, unsigned count) {
    if (count == 0 || offset >= 128) return;
    const std::uint64_t masked = value & ((std::uint64_t{1} << count) - 1);
    if (offset >= 64) {
      high |= masked << (offset - 64);
      return;
    }
    low |= masked << offset;
    if (offset + count > 64) high |= masked >> (64 - offset);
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

}  // namespace gltf
