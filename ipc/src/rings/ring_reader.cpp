#include "rings/ring_reader.h"

#include <cstring>
#include <new>

namespace IPC {

std::uint8_t* allocateAssembly(std::size_t bytes) { return new (std::nothrow) std::uint8_t[bytes]; }

bool RingReader::Read(std::uint8_t*& data, std::size_t& length) {
  data = nullptr;
  length = 0;
  if (!header() || allocationFailed_) return false;
  for (;;) {
    writeSeen_ = loadIndex(kWriteIndexOffset);
    if (read_ == writeSeen_) return false;

    // Every field is read once: the other process may change the bytes under us.
    RingChunkHeader chunk;
    std::memcpy(&chunk, slot(read_), sizeof(chunk));
    if (chunk.slotsUsed == 0 || chunk.slotsUsed > static_cast<std::uint32_t>(slotCount() - read_) ||
        chunk.sequence != expectedSequence_ || chunk.offset >= chunk.total || chunk.total == 0 ||
        chunk.total > kMaximumMessageBytes) {
      return false;
    }
    const std::uint32_t payload = static_cast<std::uint32_t>(chunkPayloadBytes(chunk.slotsUsed));
    std::uint8_t* bytes = slot(read_) + kChunkHeaderBytes;

    if (assembling_) {
      if (chunk.total != expectedTotal_ || chunk.offset != assembled_) return false;
      std::uint32_t take = chunk.offset + payload <= chunk.total ? payload : chunk.total - chunk.offset;
      std::memcpy(buffer_.get() + chunk.offset, bytes, take);
      assembled_ += take;
      if (assembled_ == chunk.total) {
        data = buffer_.get();
        length = chunk.total;
        assembling_ = false;
        ++expectedSequence_;
      }
    } else {
      if (chunk.offset != 0) return false;
      if (chunk.total <= payload) {
        data = bytes;
        length = chunk.total;
        ++expectedSequence_;
      } else {
        if (capacity_ < chunk.total) {
          std::uint8_t* larger = allocate_(chunk.total);
          if (!larger) {
            allocationFailed_ = true;
            return false;
          }
          buffer_.reset(larger);
          capacity_ = chunk.total;
        }
        std::memcpy(buffer_.get(), bytes, payload);
        assembling_ = true;
        assembled_ = payload;
        expectedTotal_ = chunk.total;
      }
    }

    read_ += static_cast<std::int32_t>(chunk.slotsUsed);
    if (read_ >= slotCount()) read_ = 0;
    if (data) return true;
  }
}

void RingReader::Release() {
  if (!header() || read_ == readPublished_) return;
  publishIndex(kReadIndexOffset, read_);
  spaceEvent()->set();
  readPublished_ = read_;
}

}  // namespace IPC
