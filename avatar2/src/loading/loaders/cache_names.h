#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace loading::loaders {

// A cache file's name without its extension: the SHA-256 of the URI's bytes up to its
// first NUL, in lower-case hex; empty when no digest can be made (the URI is then not
// cached). Names of an earlier scheme (decimal FNV-1a) never match one and stay until
// the trim removes them.
std::string cacheBaseName(std::string_view uri);
// A name that stays inside the folder it is joined to: not empty, not "." or "..", no
// separator, no NUL.
bool isPlainFileName(std::string_view name);

// A file is written under a temporary name ("." + its name + "." + six characters +
// ".part"), a template for mkstemps with kTemporarySuffixLength characters after the
// six, and renamed to its name once whole.
inline constexpr int kTemporarySuffixLength = 5;
std::string temporaryNameTemplate(std::string_view name);
bool isTemporaryName(std::string_view name);

// The folder size above which the cache is trimmed at start, and the size it is
// trimmed to, for a configured limit (below 1 or from 1 GiB on: the defaults).
struct CacheWaterMarks {
  std::int64_t low = 0;
  std::int64_t high = 0;
};
CacheWaterMarks cacheWaterMarks(std::int64_t configuredLimit);

}  // namespace loading::loaders
