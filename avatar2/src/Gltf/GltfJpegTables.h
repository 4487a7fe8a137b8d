#pragma once

#include <cstddef>
#include <cstdint>

namespace gltf {

// Whether every Huffman table a JPEG defines holds at most the 256 codes the format
// allows. The walk follows the marker segments and skips entropy-coded data; a stream
// too broken to walk is left for the decoder to refuse. The system's image decoder
// writes past its tables for a larger one, so such a file must not reach it.
bool jpegHuffmanTablesFit(const std::uint8_t* bytes, std::size_t size);

}  // namespace gltf
