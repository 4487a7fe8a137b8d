#pragma once

#include <cstdint>

#include "assets/images/uastc_block.h"

namespace images {

// Writes the 16-byte ASTC 4x4 block that decodes to the texels of block.
void writeAstcBlock(const UastcBlock& block, std::uint8_t* out);

}  // namespace images
