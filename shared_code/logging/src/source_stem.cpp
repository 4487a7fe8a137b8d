/*
 * Cuts a path down to a view into the caller's characters. Directories go first, so their dots
 * never count as an extension.
 */
#include "source_stem.h"

namespace logger {

std::string_view sourceStem(std::string_view path) {
  if (auto slash = path.find_last_of("\\/"); slash != std::string_view::npos)
    path.remove_prefix(slash + 1);
  if (auto dot = path.rfind('.'); dot != std::string_view::npos)
    path = path.substr(0, dot);
  return path;
}

}  // namespace logger
