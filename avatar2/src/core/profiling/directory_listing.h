#pragma once

#include <set>
#include <string>

namespace utils {

// The names of the directory entries that match searchPrefix followed by "*": for a
// prefix ending in a path separator, every entry of that directory, "." and ".."
// included. A missing directory gives an empty set.
std::set<std::string> listDirectory(const std::string& searchPrefix);

}  // namespace utils
