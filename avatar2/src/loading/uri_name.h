#pragma once

#include <optional>
#include <string_view>

namespace loading {

// The part of a URI whose ending names the asset kind: the path, or the authority when
// the path is empty, so that a query or fragment never hides the extension. Nothing
// for a text whose authority is no valid host and port (a drive letter with
// backslashes, for instance).
std::optional<std::string_view> nameToTest(std::string_view uri);

}  // namespace loading
