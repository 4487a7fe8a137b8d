#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorv {

// UTF-16 of a UTF-8 text; every ill-formed sequence becomes one U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

// A length-prefixed string of units UTF-16 units (32-bit byte length before the
// first, a zero unit after the last), uninitialised; null when out of memory.
std::uint16_t* allocateReplyString(std::size_t units);
void freeReplyString(std::uint16_t* string);

}  // namespace zorv
