#pragma once

#include <string>

// The module that holds every callback the drivers hand a library (built from
// callbacks/*.cpp): loaded before the library, unloaded by the endings that take the
// host's callbacks away, after which a call into it is a fault.
namespace lifecycle {

void openHostCallbacks(const std::string& path);

// Unloads the module and checks that it is gone from the process.
void closeHostCallbacks();

}  // namespace lifecycle
