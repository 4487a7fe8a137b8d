#pragma once

#include <cstdint>

namespace avatar::behavior {

// The most elements an array port or an array property may have; behaviour files that
// ask for more are refused.
inline constexpr std::int32_t kMaxPortArraySize = 4096;

}  // namespace avatar::behavior
