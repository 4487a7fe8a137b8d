#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace kyxavatar {

// Reads packed little-endian fields front to back; every read fails, without moving,
// when the field does not lie wholly inside the bytes.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool u32(std::uint32_t& value) { return copy(&value, sizeof value); }

  // The address of count records of size bytes each, counted without overflow.
  const std::uint8_t* array(std::uint64_t count, std::uint64_t size) {
    if (size != 0 && count > remaining() / size) return nullptr;
    const std::uint8_t* start = bytes_.data() + position_;
    position_ += count * size;
    return start;
  }

  // A zero-terminated text that ends before the bytes do.
  const char* text() {
    const void* end = std::memchr(bytes_.data() + position_, 0, remaining());
    if (end == nullptr) return nullptr;
    const char* start = reinterpret_cast<const char*>(bytes_.data() + position_);
    position_ = static_cast<const std::uint8_t*>(end) - bytes_.data() + 1;
    return start;
  }

  std::size_t remaining() const { return bytes_.size() - position_; }

 private:
  bool copy(void* out, std::size_t size) {
    if (remaining() < size) return false;
    std::memcpy(out, bytes_.data() + position_, size);
    position_ += size;
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace kyxavatar
