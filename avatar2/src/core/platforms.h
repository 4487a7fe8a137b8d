#pragma once

#include <cstdint>
#include <string_view>

namespace avatarSystem {

// "pc", "tarrow" ... for 1 to 5; "invalid" for 0 and "unrecognized" for the rest.
std::string_view platformName(std::int32_t platform);

}  // namespace avatarSystem
