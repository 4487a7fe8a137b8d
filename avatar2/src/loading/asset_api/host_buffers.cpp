/*
 * Checks the sizes of host buffers and writes names into them. Name writers call prepareNameBuffer
 * first and copyName only after it succeeds, because copyName does not check the buffer or its
 * size again.
 */
#include "loading/asset_api/host_buffers.h"

#include <algorithm>
#include <cstring>

#include "core/entry_frame.h"
#include "logger/logger.h"

namespace asset_api {

std::uint64_t stridedSize(std::uint64_t count, std::uint32_t elementSize, std::uint32_t stride) {
  // Zero is handled apart because count - 1 would wrap. Three 12-byte elements at stride 16 need
  // 16 x 2 + 12 = 44 bytes, as the last one needs no padding.
  return count == 0 ? 0 : std::uint64_t{stride} * (count - 1) + elementSize;
}

kyxAvatar2Result checkStridedSize(const char* exportName, std::uint64_t count, std::uint32_t elementSize,
                                  std::uint32_t stride, std::uint32_t size) {
  const std::uint64_t needed = stridedSize(count, elementSize, stride);
  if (size >= needed) return kyxAvatar2Result_Success;
  KYX_LOG(logger::Level::Error, "Buffer size too small in %s: Needed %zu > Available %zu", exportName,
          static_cast<std::size_t>(needed), static_cast<std::size_t>(size));
  return kyxAvatar2Result_BufferTooSmall;
}

kyxAvatar2Result prepareNameBuffer(const char* exportName, char* buffer, std::uint32_t size) {
  constexpr std::uint32_t kLargestSize = 2147483647u;
  if (buffer == nullptr || size == 0 || size > kLargestSize)
    return avatarSystem::badParameter(exportName, "!bufferSpan.empty()");
  // Cleared before the size 1 refusal, so even that buffer ends up as an empty string.
  buffer[0] = '\0';
  if (size == 1) return avatarSystem::badParameter(exportName, "!bufferSpan.empty()");
  buffer[size - 1] = '\0';
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result copyName(std::string_view name, char* buffer, std::uint32_t size) {
  // Needs size >= 1, or the subtraction wraps. With size 4, "Body" is cut to "Bod" plus the
  // terminator, and the log reports 5 bytes needed.
  const std::size_t span = size - 1;
  const std::size_t copied = std::min(name.size(), span);
  std::memcpy(buffer, name.data(), copied);
  buffer[copied] = '\0';
  if (name.size() <= span) return kyxAvatar2Result_Success;
  KYX_LOG(logger::Level::Error, "Buffer size: %d is smaller than: %d", static_cast<int>(size),
          static_cast<int>(name.size() + 1));
  return kyxAvatar2Result_BufferTooSmall;
}

}  // namespace asset_api
