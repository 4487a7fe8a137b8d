/*
 * Copies records and text into buffers owned by the caller, reporting through the result code how
 * the buffer's size compared with what was needed.
 */
#include "core/stats_copy.h"

#include <algorithm>
#include <cstring>

#include "logger/logger.h"

namespace avatarSystem {

kyxAvatar2Result copyStatsRecord(const void* record, std::uint32_t recordSize, void* out,
                                 std::uint32_t callerSize, std::uint32_t* outSize) {
  const std::uint32_t copied = std::min(recordSize, callerSize);
  std::memcpy(out, record, copied);
  // With a 24-byte record, a 32-byte buffer gets 24 bytes and 8 zeros while outSize reports 24; a
  // 16-byte buffer gets 16 and outSize reports 16.
  if (callerSize > recordSize) std::memset(static_cast<char*>(out) + recordSize, 0, callerSize - recordSize);
  if (outSize != nullptr) *outSize = copied;
  if (callerSize < recordSize) return kyxAvatar2Result_BufferTooSmall;
  return callerSize == recordSize ? kyxAvatar2Result_Success : kyxAvatar2Result_BufferLargerThanExpected;
}

kyxAvatar2Result copyWholeText(const char* text, std::uint32_t length, char* buffer,
                               std::uint32_t bufferSize) {
  // The terminator needs its own byte: five characters fit in six bytes but not in five.
  if (bufferSize < length + 1) {
    KYX_LOG(logger::Level::Error, "Buffer size: %d is smaller than: %d", static_cast<int>(bufferSize),
            static_cast<int>(length + 1));
    return kyxAvatar2Result_BufferTooSmall;
  }
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return kyxAvatar2Result_Success;
}

}  // namespace avatarSystem
