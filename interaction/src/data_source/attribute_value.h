#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tacx::data_source {

// int32 (0), float (1), double (2), text (3), bool (4).
using AttributeValue = std::variant<std::int32_t, float, double, std::string, bool>;

}  // namespace tacx::data_source
