/*
 * Derives cache file names and folder size limits through functions that share no state.
 * temporaryNameTemplate and isTemporaryName must agree on one layout, since the second recognises
 * names made from the first.
 */
#include "loading/loaders/cache_names.h"

#include <algorithm>
#include <array>

#include <openssl/sha.h>

namespace loading::loaders {

namespace {

constexpr std::int64_t kDefaultHigh = std::int64_t{1} << 30;
constexpr std::int64_t kDefaultLow = std::int64_t{768} << 20;
constexpr std::string_view kTemporarySuffix = ".part";
constexpr std::size_t kUniquePart = 7;  // "." and six characters
static_assert(kTemporarySuffix.size() == kTemporarySuffixLength);

}  // namespace

std::string temporaryNameTemplate(std::string_view name) {
  return "." + std::string(name) + ".XXXXXX" + std::string(kTemporarySuffix);
}

// For "a" the template gives ".a.XXXXXX.part", 14 characters. More than 1 + 7 + 5 = 13 are
// required, so the inner name is not empty, and the dot before the six characters is looked for at
// 14 - 5 - 7 = 2.
bool isTemporaryName(std::string_view name) {
  return name.size() > 1 + kUniquePart + kTemporarySuffix.size() && name.starts_with('.') &&
         name.ends_with(kTemporarySuffix) && name[name.size() - kTemporarySuffix.size() - kUniquePart] == '.';
}

std::string cacheBaseName(std::string_view uri) {
  const std::string_view hashed = uri.substr(0, uri.find('\0'));
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  if (SHA256(reinterpret_cast<const unsigned char*>(hashed.data()), hashed.size(), digest.data()) == nullptr)
    return {};
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string name;
  name.reserve(2 * digest.size());
  for (const unsigned char byte : digest) {
    name += kHexDigits[byte >> 4];
    name += kHexDigits[byte & 0xf];
  }
  return name;
}

bool isPlainFileName(std::string_view name) {
  // The explicit length 3 keeps the NUL in the searched set.
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) ==
                                                              std::string_view::npos;
}

CacheWaterMarks cacheWaterMarks(std::int64_t configuredLimit) {
  // A limit of 500,000,000 is below 768 MiB and gives low = high = 500,000,000; 900,000,000 gives
  // low 805,306,368 and high 900,000,000; 0 gives the defaults.
  if (configuredLimit >= 1 && configuredLimit < kDefaultHigh)
    return {std::min(configuredLimit, kDefaultLow), configuredLimit};
  return {kDefaultLow, kDefaultHigh};
}

}  // namespace loading::loaders
