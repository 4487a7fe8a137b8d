#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/byte_buffer.h"

namespace kyxavatar {

// Frames larger than this are refused before anything is allocated.
inline constexpr std::uint64_t kMaxAssetFrameSize = 15ull * 1024 * 1024;

// Decompresses a downloaded or cached asset file, a zstd frame whose header gives its
// content size, in one call; nothing (with a logged reason) when the frame has no usable
// size or does not decompress.
std::optional<ByteBuffer> DecompressAssetFrame(std::span<const std::uint8_t> frame);

}  // namespace kyxavatar
