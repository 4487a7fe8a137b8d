#pragma once

#include <cstdint>
#include <string_view>

namespace animation {

// The string id of a name inside state machines: the running animation service's id,
// or, outside a running system, an id of a table of this process; 0 for the empty name.
std::uint64_t stateMachineStringId(std::string_view name);

}  // namespace animation
