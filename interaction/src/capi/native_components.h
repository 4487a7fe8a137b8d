#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace tacx::capi {

// Component id (eight ASCII characters, the first in the top byte) to the counter
// attribute it bumps in the feature-used event.
const std::unordered_map<std::uint64_t, std::string>& nativeComponentCounters();

}  // namespace tacx::capi
