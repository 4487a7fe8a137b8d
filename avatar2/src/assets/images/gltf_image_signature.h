#pragma once

#include <cstddef>
#include <cstdint>

namespace images {

bool isPng(const std::uint8_t* bytes, std::size_t size);
bool isJpeg(const std::uint8_t* bytes, std::size_t size);
bool isBmp(const std::uint8_t* bytes, std::size_t size);
bool isKtx2(const std::uint8_t* bytes, std::size_t size);

// The MIME type that an image's leading bytes announce ("image/png", "image/jpeg",
// "image/bmp", "image/ktx2"), or null.
const char* mimeTypeOf(const std::uint8_t* bytes, std::size_t size);

}  // namespace images
