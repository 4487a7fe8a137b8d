#pragma once

#include <cmath>
#include <concepts>
#include <cstring>
#include <limits>
#include <type_traits>

namespace dyno {

// The value conversion between two native number types. Floating values that do not
// fit an integer destination saturate to its limits, and NaN becomes 0, so that no
// conversion is undefined.
template <typename To, typename From>
To numericCast(From value) {
  if constexpr (std::is_same_v<To, bool>) {
    return value != From{};
  } else if constexpr (std::is_floating_point_v<From> && std::is_integral_v<To>) {
    if (std::isnan(value)) return To{};
    constexpr To lowest = std::numeric_limits<To>::min();
    constexpr To highest = std::numeric_limits<To>::max();
    if (value <= static_cast<From>(lowest)) return lowest;
    if (value >= static_cast<From>(highest)) return highest;
    return static_cast<To>(value);
  } else {
    return static_cast<To>(value);
  }
}

// Reads a native value from possibly unaligned bytes; any non-zero byte is a true bool.
template <typename T>
T loadValue(const std::byte* bytes) {
  if constexpr (std::is_same_v<T, bool>) {
    return *bytes != std::byte{0};
  } else {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
}

template <typename T>
void storeValue(std::byte* bytes, T value) {
  std::memcpy(bytes, &value, sizeof value);
}

}  // namespace dyno
