#pragma once

#include <string>
#include <typeindex>

namespace runtime_rig {

// The readable (demangled) name of a run-time type, for messages.
std::string typeNameOf(std::type_index type);

}  // namespace runtime_rig
