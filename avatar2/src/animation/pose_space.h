#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace animation {

enum class PoseSpace : std::int32_t { Local = 0, Model = 1, Character = 2, World = 3 };

// Reads "local", "model", "character" or "world"; anything else gives no value.
std::optional<PoseSpace> parsePoseSpace(std::string_view text);

}  // namespace animation
