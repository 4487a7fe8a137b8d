#pragma once

#include <cstdint>
#include <string_view>

namespace animation {

// The 64-bit FNV-1a hash of a name's bytes; joints and channels are looked up by it.
constexpr std::uint64_t hashName(std::string_view name) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

}  // namespace animation
