#pragma once

#include <cstddef>
#include <cstdint>

namespace images {

// Whether every Huffman table a JPEG defines holds at most the 256 codes the format
// allows. The walk reads the marker segments as the image decoder does (past padding
// between them, over declared lengths that run past the end, skipping entropy-coded
// data). The system's image decoder writes past its tables for a larger one, so such a
// file must not reach it.
bool jpegHuffmanTablesFit(const std::uint8_t* bytes, std::size_t size);

}  // namespace images
