#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/gltf/gltf_model.h"

namespace images {

// Decodes one image record of the model in place: PNG, JPEG and BMP into 8-bit
// pixels of `components` channels.
bool decodeImage(gltf::Model& model, tinygltf::Image& image, int components);
bool decodeStbImage(const std::uint8_t* bytes, std::size_t byteCount, tinygltf::Image& image, std::int32_t format,
                    int components);

}  // namespace images
