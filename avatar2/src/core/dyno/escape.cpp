/*
 * Writes text to a stream with quotes, backslashes and unprintable bytes escaped, one character or
 * a whole string at a time.
 */
#include "core/dyno/escape.h"

#include <cstdint>

namespace dyno {
namespace {

bool writtenAsItIs(unsigned char c) {
  return c >= 32 && c <= 126 && c != '"' && c != '\'' && c != '\\';
}

}  // namespace

void writeEscape(std::ostream& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 32 && byte <= 126) {
    out << '\\' << c;
  } else if (byte >= 7 && byte <= 13) {
    // Byte 10 gives index 3, the letter n.
    out << '\\' << "abtnvfr"[byte - 7];
  } else {
    constexpr const char* kDigits = "0123456789ABCDEF";
    out << "\\u00" << kDigits[byte >> 4] << kDigits[byte & 0xF];
  }
}

void writeEscapedChar(std::ostream& out, char c) {
  if (writtenAsItIs(static_cast<unsigned char>(c)))
    out << c;
  else
    writeEscape(out, c);
}

void writeEscapedString(std::ostream& out, const char* characters, std::size_t count) {
  while (count > 0 && characters[count - 1] == '\0') --count;
  // Plain characters are written in runs: for ab"c the loop writes ab, then the escaped quote, and
  // c follows after the loop.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (writtenAsItIs(static_cast<unsigned char>(characters[i]))) continue;
    out.write(characters + runStart, static_cast<std::streamsize>(i - runStart));
    writeEscape(out, characters[i]);
    runStart = i + 1;
  }
  out.write(characters + runStart, static_cast<std::streamsize>(count - runStart));
}

}  // namespace dyno
