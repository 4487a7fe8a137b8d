#pragma once

#include <array>
#include <cstdint>

namespace avatarSystem {

// This runtime's version, 24.0.0.232.243.
inline constexpr std::array<std::int32_t, 5> kRuntimeVersion = {24, 0, 0, 232, 243};

}  // namespace avatarSystem
