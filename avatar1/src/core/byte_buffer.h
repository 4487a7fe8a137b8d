#pragma once

#include <cstdint>
#include <vector>

namespace kyxavatar {

// The bytes of a whole file, owned by whoever holds them.
using ByteBuffer = std::vector<std::uint8_t>;

}  // namespace kyxavatar
