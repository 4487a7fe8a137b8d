/*
 * Copies text into a fixed-size buffer, cutting at its capacity: with capacity 4, "abcd" fills it
 * unterminated while "abc" gets a zero at index 3.
 */
#include "core/events/buffer_copy.h"

#include <algorithm>
#include <cstring>

namespace events {

std::uint64_t copyIntoBuffer(std::string_view text, kyxAvatar2DataBuffer& buffer) {
  const std::uint64_t count = std::min<std::uint64_t>(text.size(), buffer.capacity);
  if (count != 0) std::memcpy(buffer.data, text.data(), count);
  if (count < buffer.capacity) buffer.data[count] = '\0';
  return count;
}

}  // namespace events
