#pragma once

#include <cstdint>
#include <span>

namespace loading::loaders {

// The built-in zip archive, generated when the library is built and held in its
// read-only data.
std::span<const std::uint8_t> builtinArchive();

}  // namespace loading::loaders
