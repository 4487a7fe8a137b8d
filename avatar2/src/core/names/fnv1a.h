#pragma once

#include <cstdint>
#include <string_view>

namespace names::detail {

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// 64-bit FNV-1a over the bytes of a text.
constexpr std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = kFnvOffsetBasis;
  for (char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= kFnvPrime;
  }
  return hash;
}

// 64-bit FNV-1a over the eight bytes of a value, lowest byte first.
constexpr std::uint64_t fnv1a(std::uint64_t value) {
  std::uint64_t hash = kFnvOffsetBasis;
  for (int byte = 0; byte < 8; ++byte) {
    hash ^= (value >> (8 * byte)) & 0xFF;
    hash *= kFnvPrime;
  }
  return hash;
}

}  // namespace names::detail
