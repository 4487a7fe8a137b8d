#pragma once

#include <cstddef>
#include <string_view>

namespace avatar::behavior {

// Whether two texts hold the same bytes, compared in place: the names a document's
// readers match are a few bytes long, shorter than a library call is worth.
inline bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace avatar::behavior
