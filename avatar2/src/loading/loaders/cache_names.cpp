#include "loading/loaders/cache_names.h"

#include <algorithm>

namespace loading::loaders {

namespace {

constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kPrime = 0x100000001b3ull;
constexpr std::int64_t kDefaultHigh = std::int64_t{1} << 30;
constexpr std::int64_t kDefaultLow = std::int64_t{768} << 20;
constexpr std::string_view kTemporarySuffix = ".part";
constexpr std::size_t kUniquePart = 7;  // "." and six characters
static_assert(kTemporarySuffix.size() == kTemporarySuffixLength);

}  // namespace

std::string temporaryNameTemplate(std::string_view name) {
  return "." + std::string(name) + ".XXXXXX" + std::string(kTemporarySuffix);
}

bool isTemporaryName(std::string_view name) {
  return name.size() > 1 + kUniquePart + kTemporarySuffix.size() && name.starts_with('.') &&
         name.ends_with(kTemporarySuffix) && name[name.size() - kTemporarySuffix.size() - kUniquePart] == '.';
}

std::uint64_t uriHash(std::string_view uri) {
  std::uint64_t hash = kOffsetBasis;
  for (const char c : uri) {
    if (c == '\0') break;
    hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
  }
  return hash;
}

std::string cacheBaseName(std::string_view uri) { return std::to_string(uriHash(uri)); }

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) ==
                                                              std::string_view::npos;
}

CacheWaterMarks cacheWaterMarks(std::int64_t configuredLimit) {
  if (configuredLimit >= 1 && configuredLimit < kDefaultHigh)
    return {std::min(configuredLimit, kDefaultLow), configuredLimit};
  return {kDefaultLow, kDefaultHigh};
}

}  // namespace loading::loaders
