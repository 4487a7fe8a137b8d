#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loading::loaders {

// What a trim leaves: the bytes of the files it counted, and the names it removed.
struct TrimOutcome {
  std::int64_t total = 0;
  std::vector<std::string> removed;
};

// When a trim runs: at start, before the cache lists its folder, or after a save that
// took the folder past its high mark.
enum class TrimMoment { Start, AfterSave };

// Trims the cache folder, holding the folder's lock so that one trim runs at a time:
// when the files total more than high, the oldest are deleted until at most low
// remain. Temporary files (a live writer's, once the dead writers' are gone) are not
// counted. At start the folder is readied first: files of the earlier naming scheme (a
// decimal 64-bit number, then any extension) are removed whatever the total, and other
// files named without a "." get ".glb". Per-file errors are logged and passed over; an
// unexpected error reading a file's status throws std::filesystem::filesystem_error.
TrimOutcome trimCacheFolder(const std::string& folder, std::int64_t low, std::int64_t high,
                            TrimMoment moment = TrimMoment::Start);

// A name of the earlier scheme: the decimal text of a 64-bit number (no leading zero),
// alone or before a ".".
bool isEarlierSchemeName(std::string_view name);

}  // namespace loading::loaders
