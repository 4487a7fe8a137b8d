#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace asset {
class ItemCollection;
}

namespace fuzz {

// Parses the bytes as the asset loader would parse a file of that name: the parser is
// the one the loader's registry picks for the name's ending. The parser's answer.
std::shared_ptr<asset::ItemCollection> parseAsset(std::string_view name, const std::uint8_t* data,
                                                  std::size_t size);

// The same with the behaviour node types registered first, as the behaviour system
// registers them when the runtime starts, so that graphs can name every node type.
std::shared_ptr<asset::ItemCollection> parseBehaviorAsset(std::string_view name, const std::uint8_t* data,
                                                          std::size_t size);

}  // namespace fuzz
