#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace loading::loaders {

// 64-bit FNV-1a of the URI's bytes up to its first NUL.
std::uint64_t uriHash(std::string_view uri);
// The decimal text of the URI's hash: a cache file's name without its extension.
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
