#pragma once

#include <cstdint>
#include <string>

namespace loading::loaders {

// Readies the cache folder at start: files named without a "." get ".glb", and when
// the files total more than high, the oldest are deleted until at most low remain.
// Temporary files (a live writer's, once the dead writers' are gone) are not counted.
// Per-file errors are logged and passed over; an unexpected error reading a file's
// status throws std::filesystem::filesystem_error.
void trimCacheFolder(const std::string& folder, std::int64_t low, std::int64_t high);

}  // namespace loading::loaders
