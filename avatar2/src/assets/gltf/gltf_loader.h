#pragma once

#include <cstdint>
#include <string>

#include "assets/gltf/gltf_model.h"

namespace gltf {

// The largest document a compressed GLB may expand to.
inline constexpr std::uint64_t kMaxDecompressedGlbBytes = 1ull << 30;

// Loads a GLB document, plain or compressed as one zstd frame; the frame header
// alone tells the two apart. Failures answer false with lines in the error text.
bool loadGlb(const std::uint8_t* bytes, std::uint64_t byteCount, Model& model, bool decodeImages);
bool parseGlb(const std::uint8_t* bytes, std::uint64_t byteCount, Model& model, bool decodeImages);

bool imageReaderCallback(tinygltf::Image* image, const int imageIndex, std::string* error, std::string* warning,
                         int requestedWidth, int requestedHeight, const unsigned char* bytes, int byteCount,
                         void* userData);
bool checkImageFormatVersion(std::string* error, const Model& model);

}  // namespace gltf
