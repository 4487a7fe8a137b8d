#pragma once

#include <cstdint>
#include <string_view>

#include "core/names/fnv1a.h"

namespace animation {

// The 64-bit FNV-1a hash of a name's bytes; joints and channels are looked up by it.
constexpr std::uint64_t hashName(std::string_view name) { return names::detail::fnv1a(name); }

}  // namespace animation
