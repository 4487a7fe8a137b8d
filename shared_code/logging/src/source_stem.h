#pragma once

#include <string_view>

namespace logger {

// The file name of a source path without its directories and its last extension:
// "src\\api\\System.cpp" gives "System", "dir/.hidden" gives "".
std::string_view sourceStem(std::string_view path);

}  // namespace logger
