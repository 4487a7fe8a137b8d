#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace avatar::streaming {

// Bytes in arrival order, kept as the chunks they were pushed in.
class ByteQueue {
 public:
  // Appends a copy of the bytes as one chunk.
  void push(const std::uint8_t* data, std::size_t count);
  // Copies the first count unread bytes (at most size()) without consuming them.
  void peek(std::size_t count, std::uint8_t* destination) const { peekAt(0, count, destination); }
  // The same from the unread byte at offset on (offset + count at most size()).
  void peekAt(std::size_t offset, std::size_t count, std::uint8_t* destination) const;
  // Copies (destination may be null: skips) and consumes the first count unread bytes.
  void read(std::size_t count, std::uint8_t* destination);
  void clear();

  std::uint64_t size() const { return size_; }

 private:
  struct Chunk {
    std::vector<std::uint8_t> bytes;
    std::size_t offset = 0;
  };

  std::uint64_t size_ = 0;
  std::deque<Chunk> chunks_;
};

}  // namespace avatar::streaming
