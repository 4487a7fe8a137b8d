#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "assets/gltf/gltf_document.h"

namespace images {

// Transcodes a UASTC KTX2 container block by block into image's pixel data as a
// container of the target format (BC7 or ASTC 4x4) with the same layout. Messages
// are appended to error, one line each.
bool transcodeKtx2(const std::uint8_t* bytes, std::size_t byteCount, tinygltf::Image& image, std::string& error,
                   std::int32_t target);

}  // namespace images
