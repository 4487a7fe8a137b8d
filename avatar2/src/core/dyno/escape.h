#pragma once

#include <cstddef>
#include <ostream>

namespace dyno {

// A backslash followed by c for printable c, the letter form for 7 to 13, and the
// form \u00XX (upper-case hexadecimal) for every other byte.
void writeEscape(std::ostream& out, char c);
// The character as it is when printable, escaped when it is a quote, a backslash, a
// control character or a byte above 126.
void writeEscapedChar(std::ostream& out, char c);
// The characters up to the last non-zero one among count, escaped as above.
void writeEscapedString(std::ostream& out, const char* characters, std::size_t count);

}  // namespace dyno
