/*
 * Unpacks a zstd frame in one call after checking the content size its header claims. Every
 * failure is logged and returns nothing, so a returned buffer holds at least the outcome of a
 * successful decompression.
 */
#include "cache/compressed_frame.h"

#include <zstd.h>

#include "core/log_message.h"

namespace kyxavatar {

std::optional<ByteBuffer> DecompressAssetFrame(std::span<const std::uint8_t> frame) {
  const unsigned long long contentSize = ZSTD_getFrameContentSize(frame.data(), frame.size());
  // Both markers are huge values that would also fail the size limit below; testing them first
  // gives them their own message.
  if (contentSize == ZSTD_CONTENTSIZE_UNKNOWN || contentSize == ZSTD_CONTENTSIZE_ERROR) {
    LogMessage(kLogError, kUnitAssetLoaderCdn, "ZSTD Decompression failed with junky frame size, %llu", contentSize);
    return std::nullopt;
  }
  // The size comes from the input, so it is checked before the allocation. Exactly 15728640 bytes
  // is already refused.
  if (contentSize >= kMaxAssetFrameSize) {
    LogMessage(kLogError, kUnitAssetLoaderCdn,
               "ZSTD Decompression failed with too large frame size. We cap at 15meg - %llu", contentSize);
    return std::nullopt;
  }
  if (contentSize == 0) {
    LogMessage(kLogError, kUnitAssetLoaderCdn, "ZSTD Decompression succeeded but with empty frame size, %llu",
               contentSize);
    return std::nullopt;
  }
  ByteBuffer bytes(contentSize);
  const std::size_t produced = ZSTD_decompress(bytes.data(), bytes.size(), frame.data(), frame.size());
  // zstd returns errors as very large sizes, so this test must come before the resize.
  if (ZSTD_isError(produced)) {
    LogMessage(kLogError, kUnitAssetLoaderCdn, "ZSTD_decompress Failed with error: %s", ZSTD_getErrorName(produced));
    return std::nullopt;
  }
  bytes.resize(produced);
  LogMessage(kLogInfo, kUnitAssetLoaderCdn, "ZSTD_decompress Success:");
  LogMessage(kLogInfo, kUnitAssetLoaderCdn, "\tInput Buffersize: %u", static_cast<unsigned>(frame.size()));
  LogMessage(kLogInfo, kUnitAssetLoaderCdn, "\tCalculated Frame Size Buffersize: %llu", contentSize);
  LogMessage(kLogInfo, kUnitAssetLoaderCdn, "\tOutput Buffer Size: %u", static_cast<unsigned>(produced));
  return bytes;
}

}  // namespace kyxavatar
