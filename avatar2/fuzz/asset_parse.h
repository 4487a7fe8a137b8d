#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// Parses the bytes as the asset loader would parse a file of that name: the parser is
// the one the loader's registry picks for the name's ending.
void parseAsset(std::string_view name, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
