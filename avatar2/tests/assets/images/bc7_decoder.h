#pragma once

#include <array>
#include <cstdint>

// A BC7 decoder of every mode, written from the format's description, for reading
// back the transcoder's blocks.
namespace bc7_decoder {

// The 16 texels (rgba, row by row) of a block.
std::array<std::array<std::uint8_t, 4>, 16> decode(const std::uint8_t* block);

}  // namespace bc7_decoder
