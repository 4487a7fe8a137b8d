#pragma once

#include <cstdint>

#include "assets/images/uastc_block.h"

namespace images {

// Writes the 16-byte BC7 block that decodes to the texels of block.
void writeBc7Block(const UastcBlock& block, std::uint8_t* out);

}  // namespace images
