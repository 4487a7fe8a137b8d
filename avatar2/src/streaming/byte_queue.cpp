/*
 * Keeps pushed bytes as separate chunks and hands them out in order without merging them. size_
 * counts the unread bytes and equals the sum of what each chunk holds past its own offset, so
 * adding or consuming bytes must change both together. A chunk is dropped once it is fully read,
 * so none in the queue is empty.
 */
#include "streaming/byte_queue.h"

#include <algorithm>
#include <cstring>

namespace avatar::streaming {

void ByteQueue::push(const std::uint8_t* data, std::size_t count) {
  if (count == 0) return;
  chunks_.push_back({std::vector<std::uint8_t>(data, data + count), 0});
  size_ += count;
}

void ByteQueue::peekAt(std::size_t offset, std::size_t count, std::uint8_t* destination) const {
  if (offset >= size_) return;
  // The clamp also bounds the loop, which has no end check of its own.
  count = std::min<std::size_t>(count, size_ - offset);
  for (auto chunk = chunks_.begin(); count > 0; ++chunk) {
    const std::size_t length = chunk->bytes.size() - chunk->offset;
    // With chunks of 4 and 6 unread bytes, offset 5 passes the first and becomes 1 in the second.
    if (offset >= length) {
      offset -= length;
      continue;
    }
    const std::size_t take = std::min(count, length - offset);
    std::memcpy(destination, chunk->bytes.data() + chunk->offset + offset, take);
    destination += take;
    count -= take;
    offset = 0;
  }
}

void ByteQueue::read(std::size_t count, std::uint8_t* destination) {
  count = std::min<std::size_t>(count, size_);
  size_ -= count;
  while (count > 0) {
    Chunk& chunk = chunks_.front();
    const std::size_t take = std::min(count, chunk.bytes.size() - chunk.offset);
    if (destination != nullptr) {
      std::memcpy(destination, chunk.bytes.data() + chunk.offset, take);
      destination += take;
    }
    chunk.offset += take;
    count -= take;
    if (chunk.offset == chunk.bytes.size()) chunks_.pop_front();
  }
}

void ByteQueue::clear() {
  chunks_.clear();
  size_ = 0;
}

}  // namespace avatar::streaming
