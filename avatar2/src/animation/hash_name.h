#pragma once

#include <cstdint>
#include <string_view>

#include "core/names/hash_name.h"

namespace animation {

// The FNV-1a 64-bit offset basis: the seed every caller of the name hash passes.
constexpr std::uint64_t kStandardSeed = 0xcbf29ce484222325ULL;

// FNV-1a over the first `length` bytes of a name, starting from `seed`; a length of 0
// or less hashes nothing and answers the seed.
constexpr std::uint64_t hashName(const char* name, std::int32_t length, std::uint64_t seed) {
  std::uint64_t hash = seed;
  for (std::int32_t i = 0; i < length; ++i) {
    hash ^= static_cast<std::uint8_t>(name[i]);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The same over a zero-terminated name.
constexpr std::uint64_t hashNameCStr(const char* name, std::uint64_t seed) {
  std::uint64_t hash = seed;
  for (; *name != '\0'; ++name) {
    hash ^= static_cast<std::uint8_t>(*name);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace animation
