#pragma once

#include <cstdint>
#include <string_view>

namespace tracking {

// The name of a tracking joint type 0 to 63 ("Root", "Hips", ...); empty for others.
std::string_view jointTypeName(std::uint32_t jointType);

}  // namespace tracking
