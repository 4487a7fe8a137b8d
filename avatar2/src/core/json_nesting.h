#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace avatar::behavior {

// How deep arrays and objects may nest in a JSON text read from outside. RapidJSON
// parses, validates and copies documents recursively, so a text of brackets alone
// would otherwise exhaust the reading thread's stack; the runtime's own documents stay
// far below it.
inline constexpr std::size_t kMaxJsonNesting = 512;

// The offset of the first "[" or "{" outside strings that opens a level deeper than
// kMaxJsonNesting; none when the text stays within it.
inline std::optional<std::size_t> findTooDeepNesting(std::string_view text) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonNesting) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace avatar::behavior
